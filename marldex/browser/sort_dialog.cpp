// The "Sort By" dialog: the order of the entry list.
#include "browser/browser.h"
#include "core/dialog_help.h"
#include "core/module_state.h"
#include "marldex.h"
#include "resources/browser_ids.h"
#include "resources/string_ids.h"

namespace {

// Lets the user pick the list order and leaves the choice in sortMode. Opening fills three lines
// and selects the one for the current mode; OK or a double click converts the selected line back
// and ends the dialog. Refilling the list and saving the mode are left to the caller.
constexpr UINT_PTR kSortByHelp = 5240;

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kSortByHelp);
    // Line k stands for sort mode 600 + k.
    for (UINT k = 0; k < 3; ++k) {
        LoadStringA(instanceHandle, IDS_SORT_CHOICE_RECORD_ID + k, scratchText, sizeof scratchText);
        SendDlgItemMessageA(dialog, IDC_SORTBY_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(scratchText));
    }
    // A mode outside 600..602 selects nothing (the index is out of range).
    SendDlgItemMessageA(dialog, IDC_SORTBY_LIST, LB_SETCURSEL, static_cast<WORD>(sortMode - kSortByRecordId), 0);
    return TRUE;
}

void OnOk(HWND dialog)
{
    auto line = SendDlgItemMessageA(dialog, IDC_SORTBY_LIST, LB_GETCURSEL, 0, 0);
    sortMode = static_cast<WORD>(line + kSortByRecordId);
    EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR CALLBACK SORTBYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // The list is handled apart because its notifications also arrive as WM_COMMAND; a mere
        // selection change must not close the dialog.
        if (id == IDC_SORTBY_LIST) {
            if (HIWORD(wParam) == LBN_DBLCLK)
                OnOk(dialog);
            return TRUE;
        }
        if (id == IDOK)
            OnOk(dialog);
        else if (id == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    case WM_DESTROY:
        UnregisterDialogHelp(dialog);
        return FALSE;
    }
    return FALSE;
}
