// Fuzzes the key file's line parser with whole files, read line by line as ReadKeyFile does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fkeys/key_file_parser.h"
#include "fkeys/key_set.h"

// In the DLL key_set.cpp owns it, in a Win32 global block; here it is a heap block of
// exactly the set's size, so that the sanitizer sees a write past the last key.
FunctionKeySet* keySet;

namespace {

// As ReadKeyFile reads: 255 characters at a time, a line end ending a line early.
constexpr size_t kLineLength = 255;

[[noreturn]] void Fail(const char* what, const std::string& line)
{
    std::fprintf(stderr, "key file: %s; line \"%s\"\n", what, line.c_str());
    std::abort();
}

bool IsKnownCode(int16_t code)
{
    if (code == kNoKey)
        return true;
    for (const KeyNameEntry& row : KeyNameTable) {
        if (row.code == code)
            return true;
    }
    return false;
}

enum Part { kCode, kLabel, kColour, kCommand, kParts };

void CheckTerminated(const FunctionKeySet& set, const std::string& line)
{
    for (const FunctionKeyEntry& key : set.keys) {
        if (!std::memchr(key.label, '\0', sizeof key.label))
            Fail("a label runs past its field", line);
        if (!std::memchr(key.command, '\0', sizeof key.command))
            Fail("a command runs past its field", line);
        if (!IsKnownCode(key.keyCode))
            Fail("a key code that no key name has", line);
    }
}

// An ignored line changes nothing. An applied one changes one part of one button, or the
// commands of the buttons of one key, which then all hold the same command; it never
// touches the bytes between the fields.
void CheckChange(const FunctionKeySet& before, const FunctionKeySet& after, int result, const std::string& line)
{
    bool anyChange = std::memcmp(&before, &after, sizeof before) != 0;
    if (result != 0) {
        if (anyChange)
            Fail("an ignored line changed the set", line);
        return;
    }
    int changedKeys[kParts] = {};
    int fieldChanges = 0;
    int16_t commandCode = kNoKey;
    for (int i = 0; i < kFunctionKeys; ++i) {
        const FunctionKeyEntry& was = before.keys[i];
        const FunctionKeyEntry& now = after.keys[i];
        bool changed[kParts] = {
            was.keyCode != now.keyCode,
            std::memcmp(was.label, now.label, sizeof was.label) != 0,
            was.colour != now.colour,
            std::memcmp(was.command, now.command, sizeof was.command) != 0,
        };
        for (int part = 0; part < kParts; ++part) {
            changedKeys[part] += changed[part];
            fieldChanges += changed[part];
        }
        if (changed[kCommand]) {
            if (now.keyCode == kNoKey || (commandCode != kNoKey && now.keyCode != commandCode))
                Fail("a command line changed buttons of another key", line);
            commandCode = now.keyCode;
        }
    }
    if (anyChange && fieldChanges == 0)
        Fail("a line wrote between the fields", line);
    int partsChanged = 0;
    for (int part = 0; part < kParts; ++part)
        partsChanged += changedKeys[part] != 0;
    if (partsChanged > 1)
        Fail("one line changed more than one part", line);
    for (int part : {kCode, kLabel, kColour}) {
        if (changedKeys[part] > 1)
            Fail("one line changed more than one button", line);
    }
    if (changedKeys[kCommand] == 0)
        return;
    const char* command = nullptr;
    for (const FunctionKeyEntry& key : after.keys) {
        if (key.keyCode != commandCode)
            continue;
        if (command && std::strcmp(command, key.command) != 0)
            Fail("buttons of one key hold different commands", line);
        command = key.command;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<FunctionKeySet> set(new FunctionKeySet);
    std::memset(set.get(), 0, sizeof *set);
    for (FunctionKeyEntry& key : set->keys)
        key.keyCode = kNoKey;
    keySet = set.get();

    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && end - start < kLineLength && data[end++] != '\n') {
        }
        // The line in a block of its own length; a zero byte ends it early, as in fgets.
        size_t length = end - start;
        std::unique_ptr<char[]> line(new char[length + 1]);
        std::memcpy(line.get(), data + start, length);
        line[length] = '\0';
        std::string original = line.get();
        start = end;

        FunctionKeySet before;
        std::memcpy(&before, set.get(), sizeof before);
        int result = ParseKeyFileLine(line.get());
        if (result != 0 && result != -1)
            Fail("a result other than 0 and -1", original);
        CheckTerminated(*set, original);
        CheckChange(before, *set, result, original);
    }
    keySet = nullptr;
    return 0;
}
