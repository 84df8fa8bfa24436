// The function key tests' library state.
#include "fkeys_fixture.h"

#include <algorithm>
#include <cstring>

#include "core/shared_dialogs.h"
#include "marldex.h"

// These tests work on the key set without a dialog, so one is allocated and cleared here. The
// record is zeroed so that no file name carries over from an earlier test.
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
    // A test may have freed the set already, and the allocation in SetUp may have failed.
    if (keySet)
        FreeKeySet();
}

int KeyFileTest::Read(const std::string& name)
{
    // lstrcpynA cuts a name too long for the field and still ends it with a null.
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
        // Buttons with nothing set are skipped, so an empty set gives an empty string. A colour
        // alone is enough for a button to be described.
        if (key.keyCode == kNoKey && !key.label[0] && key.colour == 0 && !key.command[0])
            continue;
        char name[kKeyNameLength + 1];
        KeyCodeToName(key.keyCode, name);
        if (!text.empty())
            text += "\n";
        // Button 2 with Alt-X, label Bye and command exit reads: 2 Alt-X 'Bye' 0 'exit'. A button
        // without a key has - for its name.
        text += std::to_string(i + 1) + " " + (key.keyCode == kNoKey ? "-" : name) + " '" + key.label + "' " +
                std::to_string(key.colour) + " '" + key.command + "'";
    }
    return text;
}

// No key set is allocated here, unlike in KeyFileTest: the dialog makes and frees its own, and a
// test checks that.
void FunctionKeysDialogTest::SetUp()
{
    InitLibrary(GetModuleHandleA(nullptr));
    lstrcpyA(moduleDirectory, TestFolder().c_str());
    std::memset(&workingRecord, 0, sizeof workingRecord);
}

void FunctionKeysDialogTest::SetRecordFile(const char* name)
{
    lstrcpynA(workingRecord.functionKeyFile, name, sizeof workingRecord.functionKeyFile);
}

std::string FunctionKeysDialogTest::RecordFile() const
{
    // The length is bounded by the field, so a name that fills it without a null is still read
    // correctly.
    return std::string(workingRecord.functionKeyFile, strnlen(workingRecord.functionKeyFile, sizeof workingRecord.functionKeyFile));
}

INT_PTR FunctionKeysDialogTest::Run(DialogScript& script)
{
    return script.Run([] { return RunModalDialog(GetModuleHandleA(nullptr), nullptr, "FunctionKeys", FKEYSDLGBOXPROC); });
}

bool FunctionKeysDialogTest::Exists(const std::string& name) const
{
    // Also true for a directory of that name.
    return GetFileAttributesA((Folder() + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ButtonLines(int n, const std::string& key, const std::string& label, unsigned long colour,
                        const std::string& command)
{
    std::string number = std::to_string(n);
    std::string lines = "@FKKey" + number + "='" + key + "'\r\n@FKLbl" + number + "='" + label + "'\r\n@FKClr" +
                        number + "='" + std::to_string(colour) + "'\r\n";
    // Without a key there is no name to store the command under, so the command argument is then
    // ignored.
    return key.empty() ? lines : lines + "@" + key + "='" + command + "'\r\n";
}

std::string EmptyButtonLines(int first)
{
    std::string text;
    // Goes up to the last button, so EmptyButtonLines(3) completes a file whose first two buttons
    // are given.
    for (int n = first; n <= kFunctionKeys; ++n)
        text += ButtonLines(n, "", "", 0, "");
    return text;
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // This also leaves out the . and .. entries.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The order in which Windows finds files depends on the file system; sorting lets tests
    // compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
