// The "Restore Deleted Entries" dialog: the entries deleted from the book within its kept
// history, newest first, and the chosen ones put back.
#include <string>
#include <vector>

#include "browser/browser.h"
#include "core/dialog_help.h"
#include "core/module_state.h"
#include "core/shared_dialogs.h"
#include "dirstore.h"
#include "resources/browser_ids.h"

namespace {

constexpr UINT_PTR kRestoreDeletedHelp = 5295;
// The store's times are milliseconds from 1970; a FILETIME counts 100 ns from 1601.
constexpr LONGLONG kFileTimeOf1970 = 116444736000000000LL;
constexpr LONGLONG kFirstMillisecond = -11644473600000LL;  // 1601-01-01 00:00
constexpr LONGLONG kLastMillisecond = 253402300799999LL;   // 9999-12-31 23:59:59.999

// The store's number of the deletion each list line stands for, by line.
std::vector<LONGLONG> lineChanges;

// "YYYY-MM-DD HH:MM" of a time in UTC; "?" for one no calendar date holds.
std::string UtcText(LONGLONG when)
{
    if (when < kFirstMillisecond || when > kLastMillisecond)
        return "?";
    ULARGE_INTEGER ticks;
    ticks.QuadPart = static_cast<ULONGLONG>(when * 10000 + kFileTimeOf1970);
    FILETIME time{ticks.LowPart, ticks.HighPart};
    SYSTEMTIME utc{};
    if (!FileTimeToSystemTime(&time, &utc))
        return "?";
    char text[32];
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u", utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute);
    return text;
}

// Record ID, "Last, First" as the Phone Book's name order shows it, when and who, a tab
// between each.
std::string DeletedLine(const PhoneBookChange& change)
{
    std::string name = change.lastName ? change.lastName : "";
    if (change.firstName && change.firstName[0] != '\0')
        name += name.empty() ? change.firstName : std::string(", ") + change.firstName;
    return std::string(change.recordId ? change.recordId : "") + '\t' + name + '\t' + UtcText(change.when) + '\t' +
           (change.who ? change.who : "");
}

// Only a deletion that still stands: one undone since, or followed by another change of the
// same entry, has nothing left to restore.
WORD WINAPI AddDeletedLine(void* context, const PhoneBookChange* change)
{
    if (change->current != 1)
        return 0;
    try {
        std::string line = DeletedLine(*change);
        lineChanges.push_back(change->number);
        if (SendMessageA(static_cast<HWND>(context), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())) < 0) {
            lineChanges.pop_back();
            return 1;
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

void EnableRestore(HWND dialog, HWND list)
{
    HWND restore = GetDlgItem(dialog, IDC_RD_RESTORE);
    bool chosen = SendMessageA(list, LB_GETSELCOUNT, 0, 0) > 0;
    // A disabled button that kept the focus would leave the keyboard nowhere.
    if (!chosen && GetFocus() == restore)
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
    EnableWindow(restore, chosen);
}

void FillDeletedList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_RD_LIST);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    lineChanges.clear();
    WORD status = ENUMPHONEBOOKHISTORY(phoneBookPath, nullptr, 0, PHONEBOOK_HISTORY_KIND(PHONEBOOK_HISTORY_DELETED),
                                       AddDeletedLine, list);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    EnableRestore(dialog, list);
    SHOWPHONEBOOKERRORMESSAGE(dialog, status);
}

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kRestoreDeletedHelp);
    const INT tabStops[] = {RD_TAB_NAME, RD_TAB_WHEN, RD_TAB_WHO};
    SendDlgItemMessageA(dialog, IDC_RD_LIST, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(tabStops));
    FillDeletedList(dialog);
    return TRUE;
}

// A status about the one entry (its record ID taken, its change gone) leaves the other
// chosen entries to be restored; any other is about the whole book.
bool ConcernsOneEntry(WORD status)
{
    return status == DIRSTORE_ID_TAKEN || status == DIRSTORE_NOT_FOUND;
}

void OnRestoreClicked(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_RD_LIST);
    bool restored = false;
    for (size_t line = 0; line < lineChanges.size(); ++line) {
        if (SendMessageA(list, LB_GETSEL, line, 0) <= 0)
            continue;
        WORD status = RESTOREPHONEBOOKENTRY(phoneBookPath, lineChanges[line], nullptr);
        if (status == 0) {
            restored = true;
            continue;
        }
        SHOWPHONEBOOKERRORMESSAGE(dialog, status);
        if (!ConcernsOneEntry(status))
            break;
    }
    // Restored entries leave the list; those that failed stay.
    FillDeletedList(dialog);
    if (restored)
        RefillListOnShownEntry(phoneBookDialog);
}

INT_PTR CALLBACK RestoreDeletedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_RD_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                EnableRestore(dialog, reinterpret_cast<HWND>(lParam));
            return TRUE;
        case IDC_RD_RESTORE:
            OnRestoreClicked(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        lineChanges = {};
        UnregisterDialogHelp(dialog);
        return FALSE;
    }
    return FALSE;
}

}  // namespace

INT_PTR OpenRestoreDeletedDialog(HINSTANCE instance, HWND owner)
{
    return RunModalDialog(instance, owner, "RestoreDeleted", RestoreDeletedDialogProc);
}
