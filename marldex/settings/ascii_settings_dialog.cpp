// The "Ascii File Transfer Settings" dialog: the nine ASCII words of the working record,
// written when the user confirms; each value edit is enabled only while its option is on.
#include "core/dialog_help.h"
#include "core/dialog_procedure.h"
#include "core/module_state.h"
#include "core/number16.h"
#include "core/shared_dialogs.h"
#include "marldex.h"
#include "resources/protocol_ids.h"

namespace {

// Fills the controls from workingRecord, follows the user's clicks, and writes to the record only
// in OnOk. The two radio choices are held in characterMode and lineMode meanwhile, while check
// boxes and edits hold their own state until they are read. The dialog procedure passes the three
// handlers to HandleDialogMessage.
constexpr UINT_PTR kAsciiHelp = 5265;
constexpr RadioGroup kCharModes = {IDC_AS_CHAR_MODE, 2};
constexpr RadioGroup kLineModes = {IDC_AS_LINE_MODE, 4};

// Set in OnInitDialog, so OnOk has valid modes even if no radio button is clicked. As file-level
// variables they serve one open dialog at a time.
WORD characterMode;
WORD lineMode;

// Looks at the option's control and not at the record, so the control must be up to date before
// the call.
void EnableEdit(HWND dialog, int editId, int optionId)
{
    EnableWindow(GetDlgItem(dialog, editId), ReadFlag(dialog, optionId));
}

void EnableValueEdits(HWND dialog)
{
    EnableEdit(dialog, IDC_AS_TAB_WIDTH, IDC_AS_EXPAND_TABS);
    EnableEdit(dialog, IDC_AS_CHAR_DELAY, IDC_AS_CHAR_MODE);
    EnableEdit(dialog, IDC_AS_LINE_DELAY, IDC_AS_LINE_MODE);
    EnableEdit(dialog, IDC_AS_WAIT_CHAR, IDC_AS_LINE_CHAR);
}

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kAsciiHelp);
    characterMode = workingRecord.asciiCharDelayMode;
    ShowUnsigned16(dialog, IDC_AS_CHAR_DELAY, workingRecord.asciiCharDelay);
    ShowGroupButton(dialog, kCharModes, characterMode);
    lineMode = workingRecord.asciiLineDelayMode;
    ShowUnsigned16(dialog, IDC_AS_LINE_DELAY, workingRecord.asciiLineDelay);
    ShowUnsigned16(dialog, IDC_AS_WAIT_CHAR, workingRecord.asciiWaitChar);
    ShowGroupButton(dialog, kLineModes, lineMode);
    ShowUnsigned16(dialog, IDC_AS_TAB_WIDTH, workingRecord.asciiTabWidth);
    ShowFlag(dialog, IDC_AS_EXPAND_TABS, workingRecord.asciiExpandTabs);
    ShowFlag(dialog, IDC_AS_BLANK_LINES, workingRecord.asciiBlankLines);
    ShowFlag(dialog, IDC_AS_OUTPUT_FILTER, workingRecord.asciiOutputFilter);
    // Must follow the calls that set the buttons and boxes, because it reads their state back.
    EnableValueEdits(dialog);
    return TRUE;
}

void OnOk(HWND dialog)
{
    workingRecord.asciiCharDelayMode = characterMode;
    // Values are read whether or not their edits are enabled, so a delay stays in the record when
    // its mode is off.
    ReadUnsignedWord(dialog, IDC_AS_CHAR_DELAY, &workingRecord.asciiCharDelay);
    workingRecord.asciiLineDelayMode = lineMode;
    ReadUnsignedWord(dialog, IDC_AS_LINE_DELAY, &workingRecord.asciiLineDelay);
    ReadUnsignedWord(dialog, IDC_AS_WAIT_CHAR, &workingRecord.asciiWaitChar);
    ReadUnsignedWord(dialog, IDC_AS_TAB_WIDTH, &workingRecord.asciiTabWidth);
    workingRecord.asciiExpandTabs = ReadFlag(dialog, IDC_AS_EXPAND_TABS);
    workingRecord.asciiBlankLines = ReadFlag(dialog, IDC_AS_BLANK_LINES);
    workingRecord.asciiOutputFilter = ReadFlag(dialog, IDC_AS_OUTPUT_FILTER);
    EndDialog(dialog, IDOK);
}

BOOL OnCommand(HWND dialog, int id, int)
{
    switch (id) {
    case IDC_AS_EXPAND_TABS:
    case IDC_AS_BLANK_LINES:
    case IDC_AS_OUTPUT_FILTER:
        ToggleCheckBox(dialog, id);
        // Runs after the toggle to see the new state. Only the tab box affects an edit; for the
        // other two boxes this sets the same state again.
        EnableEdit(dialog, IDC_AS_TAB_WIDTH, IDC_AS_EXPAND_TABS);
        break;
    case IDC_AS_CHAR_MODE:
    case IDC_AS_CHAR_ECHO:
        characterMode = ChooseGroupButton(dialog, kCharModes, id);
        EnableEdit(dialog, IDC_AS_CHAR_DELAY, IDC_AS_CHAR_MODE);
        break;
    case IDC_AS_LINE_MODE:
    case IDC_AS_LINE_ECHO:
    case IDC_AS_LINE_MANUAL:
    case IDC_AS_LINE_CHAR:
        lineMode = ChooseGroupButton(dialog, kLineModes, id);
        // Each of these edits follows its own button, so choosing Echo or Manual leaves both
        // disabled.
        EnableEdit(dialog, IDC_AS_LINE_DELAY, IDC_AS_LINE_MODE);
        EnableEdit(dialog, IDC_AS_WAIT_CHAR, IDC_AS_LINE_CHAR);
        break;
    }
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK ASCIISETTINGSDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return HandleDialogMessage(dialog, message, wParam, {OnInitDialog, OnOk, OnCommand});
}
