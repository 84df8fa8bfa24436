// pbook restore: an entry, or the whole book, brought back as it was at a moment, through
// the store's history.
#include <windows.h>

#include <limits>
#include <optional>
#include <vector>

#include "command_support.h"
#include "commands.h"
#include "console.h"
#include "dirstore.h"
#include "history.h"
#include "mass_change.h"
#include "moment.h"
#include "text.h"

namespace pbook {
namespace {

// What restore needs of one kept change of the entry.
struct EntryChange {
    LONGLONG number;
    LONGLONG when;
    WORD kind;
    std::string who;
    bool hadEntry;               // the entry was in the book just before it
    std::string recordIdBefore;  // its record ID then
};

std::string Moment(int64_t moment)
{
    return FormatMoment(moment) + " UTC";
}

std::string Shown(const std::string& recordText)
{
    return Escaped(Cp1252ToUtf8(recordText));
}

// "added at WHEN by WHO": what the change did, and when and by whom.
std::string Described(const EntryChange& change)
{
    return KindWord(change.kind) + " at " + Moment(change.when) + " by " + Shown(change.who);
}

// The moment from which on the kept history holds every change.
WORD KeptSince(const FileName& book, LONGLONG* keptSince)
{
    DWORD keptDays = 0;
    return GETPHONEBOOKHISTORY(book.ansi.c_str(), &keptDays, keptSince);
}

void ComplainTooShort(const FileName& book, int64_t moment, LONGLONG keptSince)
{
    // Such as a book of an older format, not yet brought up to date by a change.
    if (keptSince == std::numeric_limits<LONGLONG>::max()) {
        Complain(book, "the book keeps no history of its changes yet; nothing restored");
        return;
    }
    Complain(book, "the kept history is complete from " + Moment(keptSince) + " on, not from " + Moment(moment) +
                       "; nothing restored");
}

// The change to undo, of those listed newest first: the newest, or with a moment the oldest
// made after it, which the entry was as before; null when none was made after it.
const EntryChange* ChangeToUndo(const std::vector<EntryChange>& changes, const std::optional<int64_t>& at)
{
    if (!at)
        return &changes.front();
    const EntryChange* undone = nullptr;
    for (const EntryChange& change : changes) {
        if (change.when > *at)
            undone = &change;
    }
    return undone;
}

int RestoreEntry(const FileName& book, const Invocation& invocation)
{
    std::string shownId = ToUtf8(invocation.operands[1]);
    std::string recordId;
    bool possible = ToRecordId(invocation.operands[1], &recordId);
    std::vector<EntryChange> changes;
    WORD status = DIRSTORE_OK;
    if (possible) {
        status = ListHistory(book, recordId.c_str(), 0, 0, [&changes](const PhoneBookChange& change) {
            changes.push_back({change.number, change.when, change.kind, change.who ? change.who : "",
                               change.before != nullptr, change.before ? FieldText(change.before->recordId) : ""});
        });
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitCannotRead;
    }
    if (changes.empty()) {
        Complain(book, "no kept change of record ID " + shownId + "; nothing restored");
        return kExitProblem;
    }
    if (invocation.at) {
        LONGLONG keptSince = 0;
        status = KeptSince(book, &keptSince);
        if (status != DIRSTORE_OK) {
            ComplainStatus(book, status);
            return kExitCannotRead;
        }
        // The oldest kept change after the moment might not be the first one made.
        if (*invocation.at < keptSince) {
            ComplainTooShort(book, *invocation.at, keptSince);
            return kExitProblem;
        }
    }

    const EntryChange* undone = ChangeToUndo(changes, invocation.at);
    if (!undone) {
        Complain(book, "record ID " + shownId + " is unchanged since " + Moment(*invocation.at) + "; nothing restored");
        return kExitProblem;
    }
    std::string moment = invocation.at ? "at " + Moment(*invocation.at)
                                       : "just before it was " + Described(*undone);
    if (!undone->hadEntry) {
        std::string what = "record ID " + shownId + " was not in the book " + moment;
        if (invocation.at)
            what += " (it was " + Described(*undone) + ")";
        Complain(book, what + "; nothing restored");
        return kExitProblem;
    }

    status = RESTOREPHONEBOOKENTRY(book.ansi.c_str(), undone->number,
                                   invocation.asRecordId ? invocation.asRecordId->c_str() : nullptr);
    if (status == DIRSTORE_ID_TAKEN) {
        Complain(book, "record ID " + Shown(undone->recordIdBefore) +
                           " is held by another entry now; nothing restored; use --as NEW-ID");
        return kExitProblem;
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitProblem;
    }
    std::string restored = Shown(undone->recordIdBefore);
    if (invocation.asRecordId)
        restored += " under the record ID " + Shown(*invocation.asRecordId);
    Out(book.shown + ": restored " + restored + " as it was " + moment);
    return kExitOk;
}

int RestoreBook(const FileName& book, const Invocation& invocation)
{
    std::string moment = Moment(*invocation.at);
    // The store takes no empty file, and an empty file has seen no change.
    if (IsEmptyFile(book)) {
        Complain(book, "no change is kept; nothing restored");
        return kExitProblem;
    }
    DWORD count = 0;
    WORD status = GETNUMPHONEBOOKENTRIES(book.ansi.c_str(), &count);
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitCannotRead;
    }
    DWORD most = invocation.yes ? MAXDWORD : static_cast<DWORD>(MostChangesWithoutYes(count));
    DWORD entries = 0;
    status = RESTOREPHONEBOOK(book.ansi.c_str(), *invocation.at, most, &entries);
    if (status == DIRSTORE_TOO_MANY_CHANGES) {
        RefuseMassChange(book, "change", entries, count);
        return kExitProblem;
    }
    if (status == DIRSTORE_HISTORY_TOO_SHORT) {
        LONGLONG keptSince = 0;
        if (KeptSince(book, &keptSince) == DIRSTORE_OK)
            ComplainTooShort(book, *invocation.at, keptSince);
        else
            ComplainStatus(book, status);
        return kExitProblem;
    }
    if (status != DIRSTORE_OK) {
        ComplainStatus(book, status);
        return kExitProblem;
    }
    if (entries == 0) {
        Complain(book, "unchanged since " + moment + "; nothing restored");
        return kExitProblem;
    }
    Out(book.shown + ": restored as it was at " + moment + ": " + std::to_string(entries) + " of its " +
        std::to_string(count) + " entries changed");
    return kExitOk;
}

}  // namespace

int RunRestore(const Invocation& invocation)
{
    FileName book = MakeFileName(invocation.operands[0]);
    if (!RequireExistingBook(book))
        return kExitCannotRead;
    return invocation.operands.size() > 1 ? RestoreEntry(book, invocation) : RestoreBook(book, invocation);
}

}  // namespace pbook
