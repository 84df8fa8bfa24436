// The driver's test dialogs log the notifications they get, as a dialog procedure sees them.
#include "test_dialogs.h"

#include "test_dialog_ids.h"

// Two modal dialogs for a driver to operate, with a log of what reached their procedures.
// RunFirstDialog empties the log and blocks until the first dialog ends. FirstProc fills the
// lists, turns control notifications into log lines and opens the second dialog over the first,
// where SecondProc logs the answer to a message box. The lines share one vector in order of
// arrival, which stays readable after the run.
std::vector<std::string> dialogLog;

namespace {

void Log(const std::string& line)
{
    dialogLog.push_back(line);
}

INT_PTR CALLBACK SecondProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // TRUE for WM_INITDIALOG lets the system place the first focus; FALSE leaves other messages to
    // the dialog manager.
    if (message != WM_COMMAND)
        return message == WM_INITDIALOG;
    switch (LOWORD(wParam)) {
    case IDC_SECOND_ASK: {
        int answer = MessageBoxA(dialog, "Proceed?", "Question", MB_YESNO);
        Log("answer " + std::to_string(answer));
        SetDlgItemTextA(dialog, IDC_SECOND_ANSWER, answer == IDYES ? "yes" : "no");
        return TRUE;
    }
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK FirstProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        for (const char* item : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"}) {
            SendDlgItemMessageA(dialog, IDC_FIRST_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessageA(dialog, IDC_FIRST_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        // Typing stops at 4 characters, but EM_LIMITTEXT does not hold back text set with
        // WM_SETTEXT.
        SendDlgItemMessageA(dialog, IDC_FIRST_OTHER, EM_LIMITTEXT, 4, 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    switch (id) {
    case IDC_FIRST_NAME:
        if (code == EN_KILLFOCUS)
            Log("name lost focus");
        else if (code == EN_CHANGE)
            Log("name changed");
        return TRUE;
    case IDC_FIRST_LIST:
        // The first click of a double click has already sent LBN_SELCHANGE, so one double click
        // can log both kinds of line.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            int selection = static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0));
            Log(std::string(code == LBN_DBLCLK ? "list double click " : "list pick ") + std::to_string(selection));
        }
        return TRUE;
    case IDC_FIRST_COMBO:
        if (code == CBN_SELCHANGE) {
            int selection = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
            Log("combo pick " + std::to_string(selection));
        }
        return TRUE;
    case IDC_FIRST_CHECK:
        if (code == BN_CLICKED)
            Log("check clicked");
        return TRUE;
    case IDC_FIRST_OPEN:
        // DialogBoxA returns once the second dialog has ended, so that dialog's lines come first:
        // Yes and then OK gives "answer 6" before "second returned 1".
        Log("second returned " + std::to_string(DialogBoxA(GetModuleHandleA(nullptr), "SECOND", dialog, SecondProc)));
        return TRUE;
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, id);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR RunFirstDialog()
{
    dialogLog.clear();
    return DialogBoxA(GetModuleHandleA(nullptr), "FIRST", nullptr, FirstProc);
}
