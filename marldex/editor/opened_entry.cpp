// The entry as the editor opened it, and what another program has made of it since: an
// edit is never stored over a change the user has not seen.
#include <cstring>

#include "browser/browser.h"
#include "core/module_state.h"
#include "dirstore.h"
#include "editor/editor.h"
#include "resources/string_ids.h"

namespace {

// A find renews the store's baseline, so a read right after it can still meet another
// program's commit in between; a few tries, then the status goes to the user.
constexpr int kReadAttempts = 3;

PhoneBookRecord openedRecord;
// Set when the user chose to store the edit over another program's delete.
bool openedGone;

WORD ReadStoredEntry(const char* recordId, DWORD* position, PhoneBookRecord* stored)
{
    WORD status = DIRSTORE_CHANGED_ELSEWHERE;
    for (int attempt = 0; attempt < kReadAttempts && status == DIRSTORE_CHANGED_ELSEWHERE; ++attempt) {
        status = FINDPHONEBOOKENTRYNAME(phoneBookPath, recordId, position);
        if (status == 0)
            status = GETPHONEBOOKENTRY(phoneBookPath, *position, stored, nullptr);
    }
    return status;
}

int AskAboutOtherChange(HWND dialog, UINT formatId, const char* recordId)
{
    char format[256];
    LoadStringA(instanceHandle, formatId, format, sizeof format);
    char text[sizeof format + sizeof(PhoneBookRecord::recordId)];
    wsprintfA(text, format, recordId);
    char caption[32];
    LoadStringA(instanceHandle, IDS_PHONE_BOOK_CAPTION, caption, sizeof caption);
    return MessageBoxA(dialog, text, caption, MB_YESNOCANCEL | MB_ICONWARNING);
}

}  // namespace

bool editorSawOtherChange;

void RememberOpenedEntry(const PhoneBookRecord& record)
{
    openedRecord = record;
    openedGone = false;
}

OpenedEntryCheck CheckOpenedEntry(HWND dialog, const char* recordId, DWORD* position, PhoneBookRecord* other)
{
    WORD status = ReadStoredEntry(recordId, position, other);
    bool gone = status == DIRSTORE_NOT_FOUND;
    if (status != 0 && !gone) {
        // The find may have renewed the baseline under the browser's lines.
        editorSawOtherChange = true;
        SHOWPHONEBOOKERRORMESSAGE(dialog, status);
        return OpenedEntryCheck::StayOpen;
    }
    if (gone)
        *position = 0;
    if (gone ? openedGone : !openedGone && std::memcmp(other, &openedRecord, sizeof openedRecord) == 0)
        return OpenedEntryCheck::Store;

    editorSawOtherChange = true;
    switch (AskAboutOtherChange(dialog, gone ? IDS_ENTRY_DELETED_ELSEWHERE : IDS_ENTRY_CHANGED_ELSEWHERE, recordId)) {
    case IDYES:
        // What the user chose to store over; a further change is asked about again.
        if (!gone)
            openedRecord = *other;
        openedGone = gone;
        return OpenedEntryCheck::Store;
    case IDNO:
        if (gone)
            return OpenedEntryCheck::LeaveDeleted;
        RememberOpenedEntry(*other);
        return OpenedEntryCheck::ShowOther;
    default:
        return OpenedEntryCheck::StayOpen;
    }
}
