// The serial-line choices: baud, parity, data bits, stop bits and flow control.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ValueTableEntry {
    char text[32];
    uint16_t value;
};
#pragma pack(pop)
static_assert(sizeof(ValueTableEntry) == 34, "a value table entry is 34 bytes");

// Each table ends with an entry whose text is empty.
extern ValueTableEntry baudTable[15];
extern ValueTableEntry parityTable[6];
extern ValueTableEntry dataBitsTable[3];
extern ValueTableEntry stopBitsTable[3];
extern ValueTableEntry flowControlTable[4];

void BuildValueTableTexts();

// The first entry holding value, or nullptr.
const ValueTableEntry* FindTableEntry(const ValueTableEntry* table, uint16_t value);
