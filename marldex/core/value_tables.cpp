// The value tables; their texts are written at start-up, their values never change.
#include "value_tables.h"

#include <windows.h>

#include "module_state.h"
#include "resources/string_ids.h"

// 115200 - 65536 = 49664. The closing entry's 0 is no choice: a search stops at its empty text
// before comparing values.
ValueTableEntry baudTable[15] = {
    {"", 75}, {"", 110}, {"", 150}, {"", 300}, {"", 600}, {"", 1200}, {"", 2400},
    {"", 4800}, {"", 9600}, {"", 14400}, {"", 19200}, {"", 38400}, {"", 57600},
    {"", 49664}, {"", 0}};
ValueTableEntry parityTable[6] = {{"", 0}, {"", 1}, {"", 2}, {"", 3}, {"", 4}, {"", 0}};
ValueTableEntry dataBitsTable[3] = {{"", 7}, {"", 8}, {"", 0}};
ValueTableEntry stopBitsTable[3] = {{"", 0}, {"", 2}, {"", 0}};
ValueTableEntry flowControlTable[4] = {{"", 0}, {"", 1}, {"", 2}, {"", 0}};

namespace {

// 115,200 does not fit the record's 16-bit word; its low word stands for it.
constexpr uint16_t kBaud115200LowWord = 49664;

// count must leave out the closing entry: given a text, it would no longer stop FindTableEntry,
// which would run past the array.
void PrintValues(ValueTableEntry* entries, int count)
{
    for (int i = 0; i < count; ++i)
        wsprintfA(entries[i].text, "%u", static_cast<unsigned>(entries[i].value));
}

// The strings need consecutive ids, as entry i takes string firstString + i.
void LoadTexts(ValueTableEntry* entries, int count, UINT firstString)
{
    for (int i = 0; i < count; ++i)
        LoadStringA(instanceHandle, firstString + i, entries[i].text, sizeof entries[i].text);
}

}  // namespace

void BuildValueTableTexts()
{
    PrintValues(baudTable, 14);
    for (int i = 0; i < 14; ++i) {
        // PrintValues has just written "49664" here, so the real rate must replace it afterwards.
        if (baudTable[i].value == kBaud115200LowWord)
            lstrcpyA(baudTable[i].text, "115200");
    }
    LoadTexts(parityTable, 5, IDS_PARITY_NONE);
    PrintValues(dataBitsTable, 2);
    // The text comes from the index, not the value: value 0 shows "1" and value 2 shows "2".
    for (int i = 0; i < 2; ++i)
        wsprintfA(stopBitsTable[i].text, "%d", i + 1);
    LoadTexts(flowControlTable, 3, IDS_FLOW_NONE);
}

const ValueTableEntry* FindTableEntry(const ValueTableEntry* table, uint16_t value)
{
    // The walk relies on the texts, so until BuildValueTableTexts has run every search gives
    // nullptr.
    for (; table->text[0] != '\0'; ++table) {
        if (table->value == value)
            return table;
    }
    return nullptr;
}
