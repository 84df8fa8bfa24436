// The "Search" dialog: the beginning of a list line to look for.
#include "browser/browser.h"
#include "core/dialog_help.h"
#include "core/dialog_procedure.h"
#include "core/module_state.h"
#include "marldex.h"
#include "resources/browser_ids.h"

char searchText[kSearchTextSize];

namespace {

constexpr UINT_PTR kSearchHelp = 5235;
// The field takes 50 characters, but only the first 8 are searched for.
constexpr int kSearchedLength = 8;

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kSearchHelp);
    LoadStringA(instanceHandle, SortLabel(sortMode), scratchText, sizeof scratchText - 1);
    lstrcatA(scratchText, ":");
    SetDlgItemTextA(dialog, IDC_SEARCH_LABEL, scratchText);
    SendDlgItemMessageA(dialog, IDC_SEARCH_TEXT, EM_LIMITTEXT, kSearchTextSize - 1, 0);
    SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, searchText);
    return FALSE;
}

void OnOk(HWND dialog)
{
    GetDlgItemTextA(dialog, IDC_SEARCH_TEXT, scratchText, kSearchedLength + 1);
    lstrcpynA(searchText, scratchText, sizeof searchText);
    EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR CALLBACK SEARCHDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return HandleDialogMessage(dialog, message, wParam, {OnInitDialog, OnOk, nullptr});
}
