// The "File Transfers" dialog: character and line pacing, tab expansion and blank lines
// of ASCII transfers. The host opens it; it registers no help.
#include "core/module_state.h"
#include "core/number16.h"
#include "marldex.h"
#include "resources/settings_ids.h"

namespace {

constexpr uint16_t kCharModes = 2;  // Delay, Echo
constexpr uint16_t kLineModes = 4;  // Delay, Echo, Manual, Char

// The modes being edited; the record gets them on OK.
uint16_t charMode;
uint16_t lineMode;

// A mode outside its group's range shows no button of the group.
void CheckMode(HWND dialog, int firstId, uint16_t mode, uint16_t modes, UINT check)
{
    if (mode < modes)
        CheckDlgButton(dialog, firstId + mode, check);
}

void ChooseMode(HWND dialog, int firstId, uint16_t* mode, uint16_t modes, int id)
{
    CheckMode(dialog, firstId, *mode, modes, BST_UNCHECKED);
    *mode = static_cast<uint16_t>(id - firstId);
    CheckDlgButton(dialog, id, BST_CHECKED);
}

// A word is written only when its field reads as a 16-bit unsigned number.
uint16_t ReadWord(HWND dialog, int id, uint16_t old)
{
    BOOL translated = FALSE;
    uint16_t value = ReadUnsigned16(dialog, id, &translated);
    return translated ? value : old;
}

void OnInitDialog(HWND dialog)
{
    charMode = workingRecord.asciiCharDelayMode;
    ShowUnsigned16(dialog, IDC_FT_CHAR_DELAY, workingRecord.asciiCharDelay);
    CheckMode(dialog, IDC_FT_CHAR_DELAY_MODE, charMode, kCharModes, BST_CHECKED);

    lineMode = workingRecord.asciiLineDelayMode;
    ShowUnsigned16(dialog, IDC_FT_LINE_DELAY, workingRecord.asciiLineDelay);
    ShowUnsigned16(dialog, IDC_FT_WAIT_CHAR, workingRecord.asciiWaitChar);
    CheckMode(dialog, IDC_FT_LINE_DELAY_MODE, lineMode, kLineModes, BST_CHECKED);

    ShowUnsigned16(dialog, IDC_FT_TAB_WIDTH, workingRecord.asciiTabWidth);
    CheckDlgButton(dialog, IDC_FT_EXPAND_TABS, workingRecord.asciiExpandTabs);
    CheckDlgButton(dialog, IDC_FT_BLANK_LINES, workingRecord.asciiBlankLines);
}

void OnOk(HWND dialog)
{
    PhoneBookRecord& r = workingRecord;
    r.asciiCharDelayMode = charMode;
    r.asciiCharDelay = ReadWord(dialog, IDC_FT_CHAR_DELAY, r.asciiCharDelay);
    r.asciiLineDelayMode = lineMode;
    r.asciiLineDelay = ReadWord(dialog, IDC_FT_LINE_DELAY, r.asciiLineDelay);
    r.asciiWaitChar = ReadWord(dialog, IDC_FT_WAIT_CHAR, r.asciiWaitChar);
    r.asciiTabWidth = ReadWord(dialog, IDC_FT_TAB_WIDTH, r.asciiTabWidth);
    r.asciiExpandTabs = IsDlgButtonChecked(dialog, IDC_FT_EXPAND_TABS) ? 1 : 0;
    r.asciiBlankLines = IsDlgButtonChecked(dialog, IDC_FT_BLANK_LINES) ? 1 : 0;
    EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR CALLBACK FILETRANSFERSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        switch (id) {
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_FT_EXPAND_TABS:
        case IDC_FT_BLANK_LINES:
            CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) ? BST_UNCHECKED : BST_CHECKED);
            return TRUE;
        case IDC_FT_CHAR_DELAY_MODE:
        case IDC_FT_CHAR_ECHO:
            ChooseMode(dialog, IDC_FT_CHAR_DELAY_MODE, &charMode, kCharModes, id);
            return TRUE;
        case IDC_FT_LINE_DELAY_MODE:
        case IDC_FT_LINE_ECHO:
        case IDC_FT_LINE_MANUAL:
        case IDC_FT_LINE_CHAR:
            ChooseMode(dialog, IDC_FT_LINE_DELAY_MODE, &lineMode, kLineModes, id);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}
