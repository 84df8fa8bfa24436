// The serial-line choices of the editor: five lists over the value tables, the
// "Check parity" box and the default connection.
#include "browser/browser.h"
#include "core/module_state.h"
#include "editor/editor.h"
#include "resources/editor_ids.h"

namespace {

struct Choice {
    int id;
    const ValueTableEntry* table;
    uint16_t PhoneBookRecord::*field;
};

// In the order the lists are filled, set and read.
const Choice kChoices[] = {
    {IDC_ED_BAUD, baudTable, &PhoneBookRecord::baudRate},
    {IDC_ED_PARITY, parityTable, &PhoneBookRecord::parity},
    {IDC_ED_FLOW, flowControlTable, &PhoneBookRecord::flowControl},
    {IDC_ED_DATA_BITS, dataBitsTable, &PhoneBookRecord::dataBits},
    {IDC_ED_STOP_BITS, stopBitsTable, &PhoneBookRecord::stopBits},
};

// A new entry takes its line settings from the "Defaults" entry when the store has one.
const PhoneBookRecord& SourceRecord()
{
    return editorAddMode == 1 && defaultsRecord.recordId[0] != '\0' ? defaultsRecord : workingRecord;
}

int TableLength(const ValueTableEntry* table)
{
    int length = 0;
    while (table[length].text[0] != '\0')
        ++length;
    return length;
}

}  // namespace

void FillComboFromTable(HWND dialog, int id, const ValueTableEntry* table)
{
    for (; table->text[0] != '\0'; ++table)
        SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table->text));
}

int FindTableIndex(const ValueTableEntry* table, uint16_t value)
{
    for (int i = 0; table[i].text[0] != '\0'; ++i) {
        if (table[i].value == value)
            return i;
    }
    return 0;
}

void ShowSerialChoices(HWND dialog)
{
    for (const Choice& choice : kChoices)
        FillComboFromTable(dialog, choice.id, choice.table);
    const PhoneBookRecord& source = SourceRecord();
    for (const Choice& choice : kChoices)
        SendDlgItemMessageA(dialog, choice.id, CB_SETCURSEL, FindTableIndex(choice.table, source.*choice.field), 0);
}

void ShowParityCheckAndConnect(HWND dialog)
{
    const PhoneBookRecord& source = SourceRecord();
    ShowFlag(dialog, IDC_ED_CHECK_PARITY, source.noParityCheck == 0);
    // Any other value sets none of the three, and OK then keeps it.
    ShowGroupButton(dialog, kConnectButtons, source.defaultConnect);
}

void ReadSerialChoices(HWND dialog, PhoneBookRecord* record)
{
    for (const Choice& choice : kChoices) {
        auto position = static_cast<int>(SendDlgItemMessageA(dialog, choice.id, CB_GETCURSEL, 0, 0));
        if (position >= 0 && position < TableLength(choice.table))
            record->*choice.field = choice.table[position].value;
    }
    record->noParityCheck = ReadFlag(dialog, IDC_ED_CHECK_PARITY) ? 0 : 1;
}

void ReadDefaultConnect(HWND dialog, PhoneBookRecord* record)
{
    ReadGroupButton(dialog, kConnectButtons, &record->defaultConnect);
}
