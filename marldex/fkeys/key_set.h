// The twelve-key set, its key names and colours; plain C++, no Win32, for the key file's parser.
#pragma once

#include <cstdint>

constexpr int kFunctionKeys = 12;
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

// The set being edited (key_set.cpp keeps it in a locked movable global block).
extern FunctionKeySet* keySet;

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
