// The "Startup" dialog: the entry's startup script, one of the module directory's
// "*.SCP" files or none.
#include "core/dialog_help.h"
#include "core/dialog_procedure.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "marldex.h"
#include "resources/settings_ids.h"
#include "core/directory_list.h"

namespace {

constexpr UINT_PTR kStartupHelp = 5290;
constexpr int kNoneEntry = 0;

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kStartupHelp);
    DlgListModuleFiles(dialog, IDC_STARTUP_SCRIPT, "*.SCP");
    // An inserted item is not sorted: "None" stays first in the sorted list.
    SendDlgItemMessageA(dialog, IDC_STARTUP_SCRIPT, CB_INSERTSTRING, kNoneEntry, reinterpret_cast<LPARAM>("None"));
    SendDlgItemMessageA(dialog, IDC_STARTUP_SCRIPT, CB_SETCURSEL, kNoneEntry, 0);
    char script[sizeof workingRecord.startupScript];
    CopyField(script, workingRecord.startupScript);
    // From start 0 the search runs over the files first and reaches "None" last.
    if (script[0] != '\0')
        SendDlgItemMessageA(dialog, IDC_STARTUP_SCRIPT, CB_SELECTSTRING, kNoneEntry, reinterpret_cast<LPARAM>(script));
    return FALSE;
}

void OnOk(HWND dialog)
{
    char script[kFileFieldSize] = "";
    auto selection = SendDlgItemMessageA(dialog, IDC_STARTUP_SCRIPT, CB_GETCURSEL, 0, 0);
    if (selection > kNoneEntry)
        GetListedName(dialog, IDC_STARTUP_SCRIPT, selection, script);
    lstrcpynA(workingRecord.startupScript, script, sizeof workingRecord.startupScript);
    EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR CALLBACK STARTUPDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return HandleDialogMessage(dialog, message, wParam, {OnInitDialog, OnOk, nullptr});
}
