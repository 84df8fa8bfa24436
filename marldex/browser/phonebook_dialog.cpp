// The "Phone Book" dialog: the browser that SELECTPHONEBOOKENTRY runs.
#include <cstring>
#include <initializer_list>

#include "browser/browser.h"
#include "core/default_record.h"
#include "core/dialog_help.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "core/shared_dialogs.h"
#include "dirstore.h"
#include "marldex.h"
#include "resources/browser_ids.h"
#include "resources/string_ids.h"

// Runs the modal list of one phone book file, from the first fill to the OK, Dial or Cancel that
// ends it. The dialog procedure sends opening, commands, timer ticks and the added system menu
// item to one handler each. The handlers share workingRecord, the entry on show: editing and
// deleting act on it, and code that refills the list then looks for its line again. A book the
// store does not recognise as its own can be listed and searched, but not changed. The two openers
// at the end start the entry editor in edit or add mode.
HWND phoneBookDialog;
// Set again on each opening with a path, and stored for later only when the dialog closes with OK.
WORD sortMode = kSortByRecordId;
// Becomes 1 once a delete and its pack have succeeded, and makes OK or Cancel pack again. Opening
// the dialog clears it.
WORD packOnClose;
// Cleared just before the first fill and tested right after it; a 1 found there packs the book.
WORD packAfterFill;
WORD editorAddMode;

namespace {

constexpr UINT_PTR kPhoneBookHelp = 5090;
// A failed index build ends the dialog with neither OK nor Dial, so nothing is copied back.
constexpr INT_PTR kResultStoreFailed = -1;
// CreatePanelFont and ReleasePanelFont both walk this list, so a control added here is given the
// font and also lets go of it.
constexpr int kPanelControls[] = {IDC_PB_RECORD_ID, IDC_PB_NAME,       IDC_PB_COMPANY,
                                  IDC_PB_PHONE,     IDC_PB_PARAMETERS, IDC_PB_COMMENTS};

// Stays null when the dialog opens with an empty path, because OnInitDialog returns before
// creating it.
HFONT panelFont;

// A failed count is LB_ERR, -1, which the "> 0" tests treat like an empty list.
int ListCount(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_GETCOUNT, 0, 0));
}

int ListSelection(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_GETCURSEL, 0, 0));
}

// OK needs only a line in the list, while Edit and Delete also need a book that may be changed.
void EnableOkWhenListHasLines(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, IDOK), ListCount(dialog) > 0);
    EnableLineCommands(dialog);
}

void EndPhoneBookDialog(HWND dialog, INT_PTR result)
{
    // EndDialog only marks the dialog to close and the window lives on until the handler returns,
    // so the shared handle is cleared first.
    phoneBookDialog = nullptr;
    EndDialog(dialog, result);
}

// Without a "Defaults" entry only the record ID is emptied; the other fields keep what they held.
void ReadDefaultsRecord()
{
    DWORD position = 0;
    if (FINDPHONEBOOKENTRYNAME(phoneBookPath, "Defaults", &position) == 0)
        GETPHONEBOOKENTRY(phoneBookPath, position, &defaultsRecord, nullptr);
    else
        defaultsRecord.recordId[0] = '\0';
}

// The panel shows the dialog's own face and size at normal weight.
void CreatePanelFont(HWND dialog)
{
    LOGFONTA description{};
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    // WM_GETFONT gives null when the dialog uses the system font, and GetObject returns the number
    // of bytes it copied. Either miss falls back to the stock GUI font.
    if (!dialogFont || GetObjectA(dialogFont, sizeof description, &description) != sizeof description)
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    description.lfWeight = FW_NORMAL;
    panelFont = CreateFontIndirectA(&description);
    for (int id : kPanelControls)
        SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(panelFont), TRUE);
}

// The panel controls let go of the font before it is deleted.
void ReleasePanelFont(HWND dialog)
{
    if (!panelFont)
        return;
    for (int id : kPanelControls)
        SendDlgItemMessageA(dialog, id, WM_SETFONT, 0, FALSE);
    DeleteObject(panelFont);
    panelFont = nullptr;
}

// Builds the store's indexes when none of the three exists; false when that failed.
bool EnsureIndexes(HWND dialog)
{
    for (WORD i = 0; i < 3; ++i) {
        if (ISTAGAVAILABLE(phoneBookPath, GETPHONEBOOKTAG(i)))
            return true;
    }
    WORD status = ADDTAGS(phoneBookPath);
    if (status == 0)
        return true;
    SHOWPHONEBOOKERRORMESSAGE(dialog, status);
    return false;
}

// The system menu's last item, after a separator.
void AddRestoreDeletedCommand(HWND dialog)
{
    // With FALSE this is the window's own copy of the menu, so the added item shows in no other
    // window.
    HMENU menu = GetSystemMenu(dialog, FALSE);
    LoadStringA(instanceHandle, IDS_RESTORE_DELETED_COMMAND, scratchText, sizeof scratchText);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, IDM_PB_RESTORE_DELETED, scratchText);
}

// A book that may not be changed: no command that would change it.
void DisableChanges(HWND dialog)
{
    for (int id : {IDC_PB_EDIT, IDC_PB_ADD, IDC_PB_SORT, IDC_PB_DELETE})
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    EnableMenuItem(GetSystemMenu(dialog, FALSE), IDM_PB_RESTORE_DELETED, MF_BYCOMMAND | MF_GRAYED);
}

BOOL OnInitDialog(HWND dialog)
{
    RegisterDialogHelp(dialog, kPhoneBookHelp);
    // The item must exist before DisableChanges can grey it.
    AddRestoreDeletedCommand(dialog);
    if (phoneBookPath[0] == '\0') {
        // No book the store accepts, and no store call with the empty path: not even the
        // pack on closing that a delete in an earlier call asked for.
        packOnClose = 0;
        DisableChanges(dialog);
        return TRUE;
    }

    ReadDefaultsRecord();
    chosenPhoneIndex = kNoPhoneChosen;
    selectedTab = IDC_PB_TAB_AD;
    ForgetSelectedTabWindow();
    CreatePanelFont(dialog);

    BOOL native = ISOURPHONEBOOK(phoneBookPath);
    // A foreign book is listed by record ID, whatever order was stored.
    sortMode = native ? ReadSortMode() : kSortByRecordId;
    packOnClose = 0;
    phoneBookDialog = dialog;
    if (!native)
        DisableChanges(dialog);
    if (!EnsureIndexes(dialog)) {
        EndPhoneBookDialog(dialog, kResultStoreFailed);
        return TRUE;
    }
    GetClientRect(GetDlgItem(dialog, IDC_PB_LIST), &listRect);

    packAfterFill = 0;
    FillEntryList(dialog, sortMode);
    if (packAfterFill == 1)
        SHOWPHONEBOOKERRORMESSAGE(dialog, PACKPHONEBOOK(phoneBookPath));
    EnableLineCommands(dialog);
    StartFollowingChanges(dialog);

    // The record the caller passed in decides the first selection. Only when it has no line does
    // the dialog fall back to the first entry, or to the built-in defaults for an empty book.
    if (LocateWorkingRecord(dialog)) {
        LoadCurrentEntry(dialog);
        return FALSE;
    }
    if (ListCount(dialog) == 0) {
        InitDefaultRecord(&workingRecord);
        return FALSE;
    }
    SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_SETCURSEL, 0, 0);
    WORD status = GETPHONEBOOKENTRY(phoneBookPath, 1, &workingRecord, ListTag());
    if (status == DIRSTORE_CHANGED_ELSEWHERE) {
        BringListUpToDate(dialog);
        return FALSE;
    }
    SHOWPHONEBOOKERRORMESSAGE(dialog, status);
    if (status != 0)
        return TRUE;
    LoadCurrentEntry(dialog);
    return FALSE;
}

BOOL OnListNotification(HWND dialog, WORD code)
{
    if (code != LBN_SELCHANGE)
        return FALSE;
    // A chosen number belongs to the entry being left.
    chosenPhoneIndex = kNoPhoneChosen;
    int selection = ListSelection(dialog);
    if (selection == LB_ERR)
        return TRUE;
    if (SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_GETTEXT, selection, reinterpret_cast<LPARAM>(scratchText)) ==
        LB_ERR)
        return TRUE;
    LoadCurrentEntry(dialog);
    return FALSE;
}

BOOL OnCloseClicked(HWND dialog, int id)
{
    if (id == IDOK)
        WriteSortMode();
    if (packOnClose == 1)
        PACKPHONEBOOK(phoneBookPath);
    EndPhoneBookDialog(dialog, id);
    return TRUE;
}

// Nothing is saved here, unlike after Edit, and the editor's result is not looked at: the list is
// filled again either way.
BOOL OnAddClicked(HWND dialog)
{
    OpenAddDialog(instanceHandle, dialog);
    FillEntryList(dialog, sortMode);
    if (LocateWorkingRecord(dialog))
        LoadCurrentEntry(dialog);
    EnableOkWhenListHasLines(dialog);
    return TRUE;
}

BOOL OnEditClicked(HWND dialog)
{
    // The editor works directly in workingRecord, so the entry on show is kept aside in case the
    // edit is dropped.
    PhoneBookRecord shown = workingRecord;
    char shownRecordId[sizeof workingRecord.recordId];
    CopyField(shownRecordId, workingRecord.recordId);
    // Must be cleared before the editor opens, since the test below asks about this run alone.
    editorSawOtherChange = false;
    if (OpenEditDialog(instanceHandle, dialog) != IDOK) {
        // Whatever the editor left in the working record is dropped. Its look at the entry
        // renewed the store's positions under the list, which is then filled again without
        // a word (the editor told the user of the other program's change); else what others
        // changed meanwhile is followed as while the dialog waits.
        if (editorSawOtherChange) {
            workingRecord = shown;
            RefillListOnShownEntry(dialog);
            return TRUE;
        }
        if (!FollowChangesNow(dialog, shownRecordId))
            LoadCurrentEntry(dialog);
        EnableOkWhenListHasLines(dialog);
        return TRUE;
    }
    SHOWPHONEBOOKERRORMESSAGE(dialog, SAVEPHONEBOOKENTRY(phoneBookPath, workingRecord.recordId, &workingRecord, 0));
    // An edit can change the text a line is sorted by, so the list is rebuilt and the entry looked
    // up again.
    FillEntryList(dialog, sortMode);
    LocateWorkingRecord(dialog);
    LoadCurrentEntry(dialog);
    EnableOkWhenListHasLines(dialog);
    return TRUE;
}

BOOL OnSearchClicked(HWND dialog)
{
    if (RunModalDialog(instanceHandle, dialog, "Search", SEARCHDLGBOXPROC) != IDOK)
        return TRUE;
    // The search looks through the book as it is: what others changed while Search was
    // open is followed first.
    char shownRecordId[sizeof workingRecord.recordId];
    CopyField(shownRecordId, workingRecord.recordId);
    FollowChangesNow(dialog, shownRecordId);
    int selection = ListSelection(dialog);
    // From just after the selection, wrapping round to it: the next line that begins so.
    if (SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_SELECTSTRING, selection, reinterpret_cast<LPARAM>(scratchText)) ==
        LB_ERR) {
        ShowErrorMessage(dialog, IDS_RECORD_NOT_FOUND);
        SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_SETCURSEL, selection, 0);
    }
    LoadCurrentEntry(dialog);
    return TRUE;
}

BOOL OnDeleteClicked(HWND dialog)
{
    if (!ISOURPHONEBOOK(phoneBookPath))
        return FALSE;
    // Timer messages still arrive while the question is open and may change workingRecord. The
    // copy keeps the delete on the entry the user was asked about.
    char recordId[sizeof workingRecord.recordId];
    CopyField(recordId, workingRecord.recordId);
    if (ShowFormattedMessage(dialog, IDS_CONFIRM_DELETE, IDS_PHONE_BOOK_CAPTION, recordId, MB_YESNO) == IDNO)
        return FALSE;
    if (!ListIsCurrent(dialog))
        return FALSE;
    // The position is looked up from the record ID after the answer, not taken from the list line,
    // whose number follows the current sort order.
    DWORD position = 0;
    WORD status = FINDPHONEBOOKENTRYNAME(phoneBookPath, recordId, &position);
    SHOWPHONEBOOKERRORMESSAGE(dialog, status);
    if (status != 0)
        return FALSE;
    status = DELETEPHONEBOOKENTRY(phoneBookPath, position, nullptr);
    if (status == DIRSTORE_CHANGED_ELSEWHERE) {
        BringListUpToDate(dialog);
        return FALSE;
    }
    SHOWPHONEBOOKERRORMESSAGE(dialog, status);
    if (status != 0)
        return FALSE;
    if (PACKPHONEBOOK(phoneBookPath) != 0)
        return FALSE;
    packOnClose = 1;

    int selection = ListSelection(dialog);
    if (selection == LB_ERR)
        return TRUE;
    SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_DELETESTRING, selection, 0);
    int remaining = ListCount(dialog);
    SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_SETCURSEL, selection < remaining ? selection : remaining - 1, 0);
    LoadCurrentEntry(dialog);
    EnableWindow(GetDlgItem(dialog, IDOK), remaining > 0);
    EnableLineCommands(dialog);
    if (remaining == 0)
        InitDefaultRecord(&workingRecord);
    return TRUE;
}

BOOL OnSortClicked(HWND dialog)
{
    if (!ISOURPHONEBOOK(phoneBookPath))
        return FALSE;
    if (RunModalDialog(instanceHandle, dialog, "SortBy", SORTBYDLGPROC) != IDOK)
        return FALSE;
    FillEntryList(dialog, sortMode);
    // A new order starts at its first line; the entry shown before is not looked for.
    SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_SETCURSEL, 0, 0);
    LoadCurrentEntry(dialog);
    return FALSE;
}

// The item is greyed for a book that may not be changed; a command for it then does nothing.
BOOL OnRestoreDeletedChosen(HWND dialog)
{
    if (GetMenuState(GetSystemMenu(dialog, FALSE), IDM_PB_RESTORE_DELETED, MF_BYCOMMAND) & MF_GRAYED)
        return TRUE;
    OpenRestoreDeletedDialog(instanceHandle, dialog);
    return TRUE;
}

BOOL OnCommand(HWND dialog, int id, WORD code)
{
    if (id == IDC_PB_LIST)
        return OnListNotification(dialog, code);
    switch (id) {
    case IDOK:
    case IDCANCEL:
        return OnCloseClicked(dialog, id);
    case IDC_PB_ADD:
        return OnAddClicked(dialog);
    case IDC_PB_EDIT:
        return OnEditClicked(dialog);
    case IDC_PB_SEARCH:
        return OnSearchClicked(dialog);
    case IDC_PB_DELETE:
        return OnDeleteClicked(dialog);
    case IDC_PB_SORT:
        return OnSortClicked(dialog);
    case IDC_PB_DIAL:
        EndPhoneBookDialog(dialog, MARLDEX_RESULT_DIAL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR RunEditor(HINSTANCE instance, HWND owner, const char* cgaTemplate, const char* fullTemplate)
{
    // A screen 200 pixels high or less gets the Cga template; one of 480 gets the full one.
    const char* name = GetSystemMetrics(SM_CYSCREEN) <= 200 ? cgaTemplate : fullTemplate;
    return RunModalDialog(instance, owner, name, EDITDLGBOXPROC);
}

}  // namespace

void EnableLineCommands(HWND dialog)
{
    // The book is tested each time, so a refill cannot enable again what DisableChanges turned
    // off.
    bool enable = ListCount(dialog) > 0 && ISOURPHONEBOOK(phoneBookPath);
    for (int id : {IDC_PB_EDIT, IDC_PB_DELETE})
        EnableWindow(GetDlgItem(dialog, id), enable);
}

INT_PTR OpenEditDialog(HINSTANCE instance, HWND owner)
{
    // Both openers run the same dialog procedure, so the mode must be set before the dialog
    // starts.
    editorAddMode = 0;
    return RunEditor(instance, owner, "EditCga", "Edit");
}

INT_PTR OpenAddDialog(HINSTANCE instance, HWND owner)
{
    editorAddMode = 1;
    return RunEditor(instance, owner, "NewCga", "New");
}

INT_PTR CALLBACK PHONEBOOKDLGBOXPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_TIMER:
        return OnFollowTimer(dialog, wParam);
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command itself, so they are masked off before
        // comparing. Other commands return FALSE and keep their default handling, such as moving
        // or closing.
        if ((wParam & 0xFFF0) == IDM_PB_RESTORE_DELETED)
            return OnRestoreDeletedChosen(dialog);
        return FALSE;
    case WM_DESTROY:
        // Runs however the dialog ended, also after an opening that stopped early, so the release
        // has to accept a font that was never made.
        ReleasePanelFont(dialog);
        ForgetSelectedTabWindow();
        UnregisterDialogHelp(dialog);
        return FALSE;
    }
    return FALSE;
}
