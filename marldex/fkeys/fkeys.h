// The function keys: the twelve-key set, key names and colours, the key file, and what
// the Function Keys dialog shares with them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr int kFunctionKeys = 12;
constexpr int kKeysPerPage = 6;
constexpr int kKeyNameLength = 8;
constexpr int kLabelLength = 31;
constexpr int kCommandLength = 200;
constexpr int16_t kNoKey = -1;

struct FunctionKeyEntry {
    int16_t keyCode;  // kNoKey when the button has no key
    char label[kLabelLength + 1];
    uint32_t colour;  // 0x00BBGGRR, as read from a file even when not in ColourTable
    char command[kCommandLength + 1];
};

struct FunctionKeySet {
    FunctionKeyEntry keys[kFunctionKeys];  // entry i is button i + 1
};

// Key names (key_names.cpp).
struct KeyNameEntry {
    const char* name;
    int16_t code;
};
constexpr int kKeyNames = 150;
extern const KeyNameEntry KeyNameTable[kKeyNames];  // in ascending character order

constexpr int kColours = 8;
extern const uint32_t ColourTable[kColours];  // position i is named by string IDS_COLOUR_BLACK + i

// kNoKey for the empty text and any name not in the table; letter case does not matter.
int16_t KeyNameToCode(const char* name);
// The table's spelling, or the empty text for kNoKey and codes without a name.
void KeyCodeToName(int code, char (&name)[kKeyNameLength + 1]);
// 0..7, or -1 for a colour outside the table.
int ColourIndex(uint32_t colour);

// The key set, in a locked movable global block while the dialog is open (key_set.cpp).
extern HGLOBAL keySetMemory;
extern FunctionKeySet* keySet;

// False, after its message, when there is no memory.
bool AllocKeySet(HWND dialog);
// Does nothing when the set is already freed.
void FreeKeySet();
void ClearKeySet();

// False, after its message with the field selected, when two visible key names are equal.
bool CheckDuplicateKeyNames(HWND dialog);
// True, after its message, when a button has a command but no key.
bool FindCommandWithoutKey(HWND dialog);

// The key file (key_file.cpp): the file named by workingRecord.functionKeyFile in the
// module directory. 0 on success, -1 on failure.
int ReadKeyFile();
int WriteKeyFile();
// 0 when the line was applied to keySet, -1 when it was ignored; works in place.
int ParseKeyFileLine(char* line);
char* TrimBlanks(char* text);
char* StripQuotes(char* text);
// dest holds n + 1 characters.
void CopyLimited(char* dest, const char* source, size_t n);

// A name without a path separator, a drive colon or "..", and no device name ("nul.key"):
// only such a name is joined to the module directory.
bool IsPlainFileName(const char* name);
// True when the plain name is a file of the module directory.
bool FileExists(const char* name);
void ReadKeyFileName(HWND dialog);
// Appends extension when the name part has no dot and the result fits in size; an empty
// name stays empty.
void AddDefaultExtension(char* path, size_t size, const char* extension);
char* FileNamePart(char* path);
// The module directory's key files that fit in functionKeyFile, into the combo box id.
void ListKeyFiles(HWND dialog, int id);
