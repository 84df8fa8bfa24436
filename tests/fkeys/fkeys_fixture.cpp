// The function key tests' library state.
#include "fkeys_fixture.h"

#include <cstring>

void KeyFileTest::SetUp()
{
    InitLibrary(GetModuleHandleA(nullptr));
    lstrcpyA(moduleDirectory, TestFolder().c_str());
    std::memset(&workingRecord, 0, sizeof workingRecord);
    ASSERT_TRUE(AllocKeySet(nullptr));
    ClearKeySet();
}

void KeyFileTest::TearDown()
{
    if (keySet)
        FreeKeySet();
}

int KeyFileTest::Read(const std::string& name)
{
    lstrcpynA(workingRecord.functionKeyFile, name.c_str(), sizeof workingRecord.functionKeyFile);
    return ReadKeyFile();
}

int KeyFileTest::Write(const std::string& name)
{
    lstrcpynA(workingRecord.functionKeyFile, name.c_str(), sizeof workingRecord.functionKeyFile);
    return WriteKeyFile();
}

std::string Describe(const FunctionKeySet& set)
{
    std::string text;
    for (int i = 0; i < kFunctionKeys; ++i) {
        const FunctionKeyEntry& key = set.keys[i];
        if (key.keyCode == kNoKey && !key.label[0] && key.colour == 0 && !key.command[0])
            continue;
        char name[kKeyNameLength + 1];
        KeyCodeToName(key.keyCode, name);
        if (!text.empty())
            text += "\n";
        text += std::to_string(i + 1) + " " + (key.keyCode == kNoKey ? "-" : name) + " '" + key.label + "' " +
                std::to_string(key.colour) + " '" + key.command + "'";
    }
    return text;
}
