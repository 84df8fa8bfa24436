// The part of a dialog procedure the library's dialogs share.
#include "core/dialog_procedure.h"

#include "core/dialog_help.h"

// Routes a dialog's messages to the routines its owner supplies, and handles Cancel and help
// removal itself. Help is removed here but registered by onInit, which must therefore call
// RegisterDialogHelp to keep the two paired.
INT_PTR HandleDialogMessage(HWND dialog, UINT message, WPARAM wParam, const DialogRoutines& routines)
{
    switch (message) {
    case WM_INITDIALOG:
        return routines.onInit(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            routines.onOk(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return routines.onCommand ? routines.onCommand(dialog, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    case WM_DESTROY:
        UnregisterDialogHelp(dialog);
        return FALSE;
    }
    return FALSE;
}
