// The small exported entry points of the module core.
#include "marldex.h"

#include "module_state.h"

// Small exports that need no dialog state of their own: the chosen phone index, two fixed answers,
// and a dialog procedure that closes on OK or Cancel.
WORD WINAPI GETDLLNUMBER(void)
{
    return chosenPhoneIndex;
}

int WINAPI WEP(int)
{
    return 1;
}

int WINAPI ___EXPORTEDSTUB(void)
{
    return 0;
}

INT_PTR CALLBACK DLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}
