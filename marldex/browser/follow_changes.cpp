// Following other programs' changes while the Phone Book waits for input: about once a
// second one cheap look at the store and, when the book changed, the list brought up to
// date in place. Only between the user's actions: never while a nested dialog or message
// box has the dialog disabled, a button or line is held down, or the dialog is not shown.
#include <cstring>
#include <initializer_list>

#include "browser/browser.h"
#include "core/default_record.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "dirstore.h"
#include "resources/browser_ids.h"

namespace {

constexpr UINT_PTR kFollowTimer = 0x464C;
// Just under the second after which the store closes a book no call used, so that the
// shown book's connection stays open and a look never opens the file again.
constexpr UINT kFollowInterval = 900;

// The user's place in the list while the store's changes are applied to it: the selected
// entry's line (or, once it left, the line that took its place) and the first line shown.
struct ListPlace {
    HWND list;
    int selection;
    bool selectionLeft;
    char recordId[sizeof workingRecord.recordId];
    int top;
    bool relist;
    bool edited;
};

ListPlace* place;  // set while the store tells its changes

// A line put in at line, before a line the user's place counts, moves that place down.
void LineInserted(int line)
{
    if (line <= place->top)
        ++place->top;
    if (line <= place->selection)
        ++place->selection;
}

void LineRemoved(int line)
{
    SendMessageA(place->list, LB_DELETESTRING, line, 0);
    if (line < place->top)
        --place->top;
    if (line < place->selection)
        --place->selection;
    else if (line == place->selection)
        place->selectionLeft = true;
}

WORD WINAPI ApplyChange(WORD change, DWORD position, char* first, char* second, const char* recordId, WORD)
{
    int line = static_cast<int>(position) - 1;
    place->edited = true;
    switch (change) {
    case PHONEBOOK_CHANGE_REMOVE:
        LineRemoved(line);
        return 0;
    case PHONEBOOK_CHANGE_REPLACE:
        SendMessageA(place->list, LB_DELETESTRING, line, 0);
        if (!InsertEntryLine(line, first, second))
            break;
        // A line may hold another entry now (a contacts file read anew): the selected one
        // is followed by its record ID.
        if (recordId && std::strcmp(recordId, place->recordId) == 0) {
            place->selectionLeft = false;
            place->selection = line;
        } else if (line == place->selection && recordId) {
            place->selectionLeft = true;
        }
        return 0;
    case PHONEBOOK_CHANGE_INSERT:
        if (!InsertEntryLine(line, first, second))
            break;
        // The selected entry that moved to another place in the order.
        if (place->selectionLeft && recordId && std::strcmp(recordId, place->recordId) == 0) {
            place->selectionLeft = false;
            place->selection = line;
            if (line <= place->top)
                ++place->top;
        } else {
            LineInserted(line);
        }
        return 0;
    }
    // A relist, or a line the list refused: the whole list is made again.
    place->relist = true;
    return 1;
}

// The list made again from the store, on the entry shown when it is still there.
void Relist(HWND dialog, ListPlace& at)
{
    int shownAt = at.selection - at.top;
    FillEntryList(dialog, sortMode);
    DWORD position = 0;
    PhoneBookRecord stored;
    bool found = FINDPHONEBOOKENTRYNAME(phoneBookPath, at.recordId, &position) == 0 &&
                 GETPHONEBOOKENTRY(phoneBookPath, position, &stored, nullptr) == 0;
    if (found) {
        workingRecord = stored;
        found = SelectShownEntry(dialog, at.list);
    }
    at.selectionLeft = !found;
    if (found)
        at.selection = static_cast<int>(SendMessageA(at.list, LB_GETCURSEL, 0, 0));
    at.top = at.selection - shownAt;
}

// The selected entry read into the panel; false when another program's change came in
// between the update and this read. Any other failure leaves the panel as it was, for the
// user's next action to tell.
bool ShowSelectedEntry(HWND dialog, HWND list)
{
    auto selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR) {
        ShowCurrentRecord(dialog, currentLineText);
        return true;
    }
    PhoneBookRecord stored;
    WORD status = GETPHONEBOOKENTRY(phoneBookPath, static_cast<DWORD>(selection + 1), &stored, ListTag());
    if (status == DIRSTORE_CHANGED_ELSEWHERE)
        return false;
    if (status != 0)
        return true;
    workingRecord = stored;
    if (SendMessageA(list, LB_GETTEXTLEN, selection, 0) < kListLineSize)
        SendMessageA(list, LB_GETTEXT, selection, reinterpret_cast<LPARAM>(currentLineText));
    ShowCurrentRecord(dialog, currentLineText);
    return true;
}

// False when the panel could not be shown for a change that came in meanwhile.
bool BringUpToDate(HWND dialog, const char* shownRecordId)
{
    ListPlace at{};
    at.list = GetDlgItem(dialog, IDC_PB_LIST);
    at.selection = static_cast<int>(SendMessageA(at.list, LB_GETCURSEL, 0, 0));
    at.top = static_cast<int>(SendMessageA(at.list, LB_GETTOPINDEX, 0, 0));
    lstrcpynA(at.recordId, shownRecordId, sizeof at.recordId);
    if (at.selection == LB_ERR)
        at.selection = 0;

    const char* first;
    const char* second;
    ListFields(sortMode, &first, &second);
    SendMessageA(at.list, WM_SETREDRAW, FALSE, 0);
    place = &at;
    WORD status = ENUMPHONEBOOKCHANGES(phoneBookPath, ApplyChange, first, second, ListTag());
    place = nullptr;
    // A store that cannot tell its changes now is asked again at the next look, unless
    // the list was already half brought up to date.
    if (at.relist || (status != 0 && at.edited))
        Relist(dialog, at);

    int count = static_cast<int>(SendMessageA(at.list, LB_GETCOUNT, 0, 0));
    if (at.selection >= count)
        at.selection = count - 1;
    if (at.selectionLeft)
        chosenPhoneIndex = kNoPhoneChosen;
    if (count > 0) {
        SendMessageA(at.list, LB_SETCURSEL, at.selection, 0);
        SendMessageA(at.list, LB_SETTOPINDEX, at.top > 0 ? at.top : 0, 0);
    } else {
        InitDefaultRecord(&workingRecord);
    }
    SendMessageA(at.list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(at.list, nullptr, TRUE);
    EnableWindow(GetDlgItem(dialog, IDOK), count > 0);
    EnableLineCommands(dialog);
    // The panel shows the selected entry as it is stored now.
    return ShowSelectedEntry(dialog, at.list);
}

// A press not yet released may be the start of an action on the list as it is shown. The
// keys are read in one call: under Wine each GetKeyState asks the server on its own.
bool UserActing()
{
    BYTE keys[256];
    if (!GetKeyboardState(keys))
        return true;
    for (int key : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_SPACE, VK_RETURN})
        if (keys[key] & 0x80)
            return true;
    return GetCapture() != nullptr;
}

bool following = false;

bool BookChanged()
{
    BOOL changed = FALSE;
    return HASPHONEBOOKCHANGED(phoneBookPath, &changed) == 0 && changed;
}

}  // namespace

bool FollowChangesNow(HWND dialog, const char* shownRecordId)
{
    // Writers that follow each other closely may change the book again before the panel
    // is read: a few more rounds, then the next look.
    bool followed = false;
    following = true;
    for (int round = 0; round < 3 && BookChanged(); ++round) {
        followed = true;
        if (BringUpToDate(dialog, shownRecordId))
            break;
    }
    following = false;
    return followed;
}

void StartFollowingChanges(HWND dialog)
{
    SetTimer(dialog, kFollowTimer, kFollowInterval, nullptr);
}

bool OnFollowTimer(HWND dialog, UINT_PTR timer)
{
    if (timer != kFollowTimer)
        return false;
    // Search, Sort By, the editor and message boxes disable the dialog while they are open:
    // the first look after they close brings the list up to date once.
    if (following || dialog != phoneBookDialog || !IsWindowVisible(dialog) || IsIconic(dialog) ||
        !IsWindowEnabled(dialog) || UserActing())
        return true;
    char recordId[sizeof workingRecord.recordId];
    CopyField(recordId, workingRecord.recordId);
    FollowChangesNow(dialog, recordId);
    return true;
}
