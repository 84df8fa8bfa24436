// The "Terminal Settings" dialog: the entry's emulation file, terminal filters and break
// length, written into the working record on OK.
#include "core/dialog_help.h"
#include "core/dialog_procedure.h"
#include "core/directory_list.h"
#include "core/module_state.h"
#include "core/number16.h"
#include "core/record_text.h"
#include "core/shared_dialogs.h"
#include "marldex.h"
#include "resources/settings_ids.h"
#include "resources/string_ids.h"

namespace {

constexpr UINT_PTR kTerminalHelp = 5255;
// Entry 0 stands for no emulation file; the record holds it as an empty text, not as the name
// "TTY".
constexpr int kTtyEntry = 0;

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kTerminalHelp);
    ShowFlag(dialog, IDC_TERM_UPPER_CASE, workingRecord.convertUpperCase);
    ShowFlag(dialog, IDC_TERM_LOCAL_ECHO, workingRecord.localEcho);
    ShowFlag(dialog, IDC_TERM_AUTO_LINEFEED, workingRecord.autoLinefeed);
    ShowFlag(dialog, IDC_TERM_INPUT_FILTER, workingRecord.inputFilter);

    // CB_DIR sorts its files in among items already listed, so "TTY" goes in afterwards
    // to stay entry 0.
    ListModuleFiles(dialog, IDC_TERM_EMULATION, "*.emu");
    char tty[kFileFieldSize];
    LoadStringA(instanceHandle, IDS_EMULATION_TTY, tty, sizeof tty);
    // CB_INSERTSTRING puts the item at the given index even in a sorted combo box, where
    // CB_ADDSTRING would sort it in among the files.
    SendDlgItemMessageA(dialog, IDC_TERM_EMULATION, CB_INSERTSTRING, kTtyEntry, reinterpret_cast<LPARAM>(tty));

    char emulationFile[sizeof workingRecord.emulationFile];
    CopyField(emulationFile, workingRecord.emulationFile);
    // Searches from the top for an entry that begins with the stored name, ignoring case. If the
    // file is no longer listed, CB_ERR leads to "TTY", and OK would then clear the stored name.
    if (SendDlgItemMessageA(dialog, IDC_TERM_EMULATION, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(emulationFile)) == CB_ERR)
        SendDlgItemMessageA(dialog, IDC_TERM_EMULATION, CB_SETCURSEL, kTtyEntry, 0);
    ShowUnsigned16(dialog, IDC_TERM_BREAK_TIME, workingRecord.breakTime);
    return FALSE;
}

// The record is changed only here, so leaving the dialog without OK keeps its old values.
void OnOk(HWND dialog)
{
    workingRecord.convertUpperCase = ReadFlag(dialog, IDC_TERM_UPPER_CASE);
    workingRecord.localEcho = ReadFlag(dialog, IDC_TERM_LOCAL_ECHO);
    workingRecord.autoLinefeed = ReadFlag(dialog, IDC_TERM_AUTO_LINEFEED);
    workingRecord.inputFilter = ReadFlag(dialog, IDC_TERM_INPUT_FILTER);

    ReadUnsignedWord(dialog, IDC_TERM_BREAK_TIME, &workingRecord.breakTime);

    // With no selection the result is CB_ERR, -1, which matches neither branch below, so the
    // stored file name stays. Entry 0 clears it, and a higher entry replaces it with the listed
    // file.
    auto selection = SendDlgItemMessageA(dialog, IDC_TERM_EMULATION, CB_GETCURSEL, 0, 0);
    if (selection == kTtyEntry)
        workingRecord.emulationFile[0] = '\0';
    else if (selection > kTtyEntry)
        GetListedName(dialog, IDC_TERM_EMULATION, selection, workingRecord.emulationFile);
    EndDialog(dialog, IDOK);
}

// The check boxes, which the dialog ticks itself.
BOOL OnCommand(HWND dialog, int id, int)
{
    // Only the box on screen changes; its state is not kept in a variable but read by ReadFlag in
    // OnOk.
    switch (id) {
    case IDC_TERM_UPPER_CASE:
    case IDC_TERM_LOCAL_ECHO:
    case IDC_TERM_AUTO_LINEFEED:
    case IDC_TERM_INPUT_FILTER:
        ToggleCheckBox(dialog, id);
        break;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK TERMINALDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return HandleDialogMessage(dialog, message, wParam, {OnInitDialog, OnOk, OnCommand});
}
