// The help tests' dialogs.
#include "help_test_dialogs.h"

#include "help_test_ids.h"
#include "tipward.h"

namespace {

// Runs the "OUTER" and "INNER" dialogs through one dialog procedure. RunOuterDialog points this at
// the caller's settings for the length of the modal call, and both dialogs take their registration
// calls from it. Each dialog registers and sets its context property when it starts and undoes
// both when destroyed, so an inner dialog's registration nests within the outer one's.
const OuterDialog* running = nullptr;

INT_PTR CALLBACK HelpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null in a dialog without this control, hence the checks before its property is touched.
    HWND labelled = GetDlgItem(dialog, IDC_TEST_LABELLED);
    switch (message) {
    case WM_INITDIALOG:
        if (running->registers)
            running->help.registerHelp();
        SetPropA(dialog, TIPWARD_HELP_PROPERTY, reinterpret_cast<HANDLE>(lParam));
        if (labelled)
            SetPropA(labelled, TIPWARD_HELP_PROPERTY, reinterpret_cast<HANDLE>(kLabelledContext));
        return TRUE;
    case WM_DESTROY:
        if (labelled)
            RemovePropA(labelled, TIPWARD_HELP_PROPERTY);
        RemovePropA(dialog, TIPWARD_HELP_PROPERTY);
        if (running->registers)
            running->help.unregisterHelp();
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TEST_OPEN_INNER:
            DialogBoxParamA(GetModuleHandleA(nullptr), "INNER", dialog, HelpDialogProc, kInnerContext);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

HelpCalls HelpCallsOf(const InstalledModule& tipward)
{
    return {tipward.Export<void(WINAPI*)()>("REGISTERHELP"), tipward.Export<void(WINAPI*)()>("UNREGISTERHELP")};
}

INT_PTR RunOuterDialog(const OuterDialog& dialog)
{
    // Set before the dialog is created, because WM_INITDIALOG arrives inside the call below.
    running = &dialog;
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "OUTER", nullptr, HelpDialogProc, dialog.context);
    running = nullptr;
    return result;
}
