// Bringing the entry list up to date when another program changed the phone book under
// it: the store refuses positions read before that change, and the list's lines are such
// positions.
#include <cstring>

#include "browser/browser.h"
#include "core/module_state.h"
#include "core/record_text.h"
#include "dirstore.h"
#include "resources/browser_ids.h"

namespace {

// Set while the list is refilled, so that a further change meanwhile is not chased.
bool refreshing = false;

}  // namespace

// Lines equal to the shown entry's line may be other entries: its record ID tells.
bool SelectShownEntry(HWND dialog, HWND list)
{
    char recordId[sizeof workingRecord.recordId];
    CopyField(recordId, workingRecord.recordId);
    if (!LocateWorkingRecord(dialog))
        return false;
    auto first = SendMessageA(list, LB_GETCURSEL, 0, 0);
    char firstText[kListLineSize] = "";
    SendMessageA(list, LB_GETTEXT, first, reinterpret_cast<LPARAM>(firstText));
    auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    const char* tag = ListTag();
    for (auto line = first; line < count; ++line) {
        char text[kListLineSize] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, line, 0) >= kListLineSize)
            break;
        SendMessageA(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text));
        PhoneBookRecord candidate;
        if (std::strcmp(text, firstText) != 0 ||
            GETPHONEBOOKENTRY(phoneBookPath, static_cast<DWORD>(line + 1), &candidate, tag) != 0)
            break;
        char candidateId[sizeof candidate.recordId];
        CopyField(candidateId, candidate.recordId);
        if (std::strcmp(candidateId, recordId) == 0) {
            SendMessageA(list, LB_SETCURSEL, line, 0);
            return true;
        }
    }
    SendMessageA(list, LB_SETCURSEL, first, 0);
    return true;
}

namespace {

// The tag of the last fill: the list's lines are its positions whatever the book has become
// since (read-only, a server that refuses writes), until the next fill.
const char* filledTag;

const char* TagForFill(WORD mode)
{
    if (ISOURPHONEBOOK(phoneBookPath))
        return SortModeTag(mode);
    // A book that may not be changed is in record ID order, as its label says, when it
    // has that tag to read it back by.
    const char* recordIdTag = GETPHONEBOOKTAG(0);
    return ISTAGAVAILABLE(phoneBookPath, recordIdTag) ? recordIdTag : nullptr;
}

}  // namespace

const char* FillTag(WORD mode)
{
    filledTag = TagForFill(mode);
    return filledTag;
}

const char* ListTag()
{
    return filledTag;
}

bool ListIsCurrent(HWND dialog)
{
    auto selection = SendDlgItemMessageA(dialog, IDC_PB_LIST, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR)
        return true;
    PhoneBookRecord shown;
    if (GETPHONEBOOKENTRY(phoneBookPath, static_cast<DWORD>(selection + 1), &shown, ListTag()) !=
        DIRSTORE_CHANGED_ELSEWHERE)
        return true;
    BringListUpToDate(dialog);
    return false;
}

void BringListUpToDate(HWND dialog)
{
    if (!RefillListOnShownEntry(dialog))
        return;
    // Told once the list behind the message is the book as it is now.
    SHOWPHONEBOOKERRORMESSAGE(dialog, DIRSTORE_CHANGED_ELSEWHERE);
}

bool RefillListOnShownEntry(HWND dialog)
{
    if (refreshing)
        return false;
    refreshing = true;
    FillEntryList(dialog, sortMode);
    HWND list = GetDlgItem(dialog, IDC_PB_LIST);
    if (!SelectShownEntry(dialog, list))
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    LoadCurrentEntry(dialog);
    EnableWindow(GetDlgItem(dialog, IDOK), SendMessageA(list, LB_GETCOUNT, 0, 0) > 0);
    EnableLineCommands(dialog);
    refreshing = false;
    return true;
}
