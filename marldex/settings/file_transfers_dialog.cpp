// The "File Transfers" dialog: character and line pacing, tab expansion and blank lines
// of ASCII transfers. The host opens it; it registers no help.
#include "core/module_state.h"
#include "core/number16.h"
#include "core/shared_dialogs.h"
#include "marldex.h"
#include "resources/settings_ids.h"

namespace {

// Shows the ASCII transfer fields of workingRecord and stores them on OK. Radio clicks update
// charMode and lineMode, which OnInitDialog loads first; check boxes and edits are read from their
// controls in OnOk. Unlike the ASCII settings dialog, it leaves every edit's enabled state alone
// and does not touch asciiOutputFilter.
constexpr RadioGroup kCharModes = {IDC_FT_CHAR_DELAY_MODE, 2};  // Delay, Echo
constexpr RadioGroup kLineModes = {IDC_FT_LINE_DELAY_MODE, 4};  // Delay, Echo, Manual, Char

// The modes being edited; the record gets them on OK.
uint16_t charMode;
uint16_t lineMode;

void OnInitDialog(HWND dialog)
{
    // Loaded even though the record has the same value, since OnOk stores charMode whether or not
    // a button was clicked.
    charMode = workingRecord.asciiCharDelayMode;
    ShowUnsigned16(dialog, IDC_FT_CHAR_DELAY, workingRecord.asciiCharDelay);
    ShowGroupButton(dialog, kCharModes, charMode);

    lineMode = workingRecord.asciiLineDelayMode;
    ShowUnsigned16(dialog, IDC_FT_LINE_DELAY, workingRecord.asciiLineDelay);
    ShowUnsigned16(dialog, IDC_FT_WAIT_CHAR, workingRecord.asciiWaitChar);
    ShowGroupButton(dialog, kLineModes, lineMode);

    ShowUnsigned16(dialog, IDC_FT_TAB_WIDTH, workingRecord.asciiTabWidth);
    ShowFlag(dialog, IDC_FT_EXPAND_TABS, workingRecord.asciiExpandTabs);
    ShowFlag(dialog, IDC_FT_BLANK_LINES, workingRecord.asciiBlankLines);
}

// Writes straight into the working record and closes last, while the controls can still be read.
void OnOk(HWND dialog)
{
    PhoneBookRecord& r = workingRecord;
    r.asciiCharDelayMode = charMode;
    ReadUnsignedWord(dialog, IDC_FT_CHAR_DELAY, &r.asciiCharDelay);
    r.asciiLineDelayMode = lineMode;
    ReadUnsignedWord(dialog, IDC_FT_LINE_DELAY, &r.asciiLineDelay);
    ReadUnsignedWord(dialog, IDC_FT_WAIT_CHAR, &r.asciiWaitChar);
    ReadUnsignedWord(dialog, IDC_FT_TAB_WIDTH, &r.asciiTabWidth);
    r.asciiExpandTabs = ReadFlag(dialog, IDC_FT_EXPAND_TABS);
    r.asciiBlankLines = ReadFlag(dialog, IDC_FT_BLANK_LINES);
    EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR CALLBACK FILETRANSFERSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        // TRUE lets the dialog manager set the initial focus.
        return TRUE;
    case WM_COMMAND: {
        // The low word is the control's id; the notification code in the high word is not
        // examined.
        int id = LOWORD(wParam);
        switch (id) {
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            // Nothing has been written to the record before OK, so there is nothing to undo.
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_FT_EXPAND_TABS:
        case IDC_FT_BLANK_LINES:
            ToggleCheckBox(dialog, id);
            return TRUE;
        case IDC_FT_CHAR_DELAY_MODE:
        case IDC_FT_CHAR_ECHO:
            charMode = ChooseGroupButton(dialog, kCharModes, id);
            return TRUE;
        case IDC_FT_LINE_DELAY_MODE:
        case IDC_FT_LINE_ECHO:
        case IDC_FT_LINE_MANUAL:
        case IDC_FT_LINE_CHAR:
            lineMode = ChooseGroupButton(dialog, kLineModes, id);
            return TRUE;
        }
        // Other ids, such as the edits' change notifications, are reported as not handled.
        return FALSE;
    }
    }
    return FALSE;
}
