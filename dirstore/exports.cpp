// The store's C surface: each export runs its work and turns any failure into a status.
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/book.h"
#include "dirstore.h"
#include "messages.h"
#include "core/store.h"
#include "store_lock.h"

using dirstore::Field;
using dirstore::Order;
using dirstore::OpenStore;
using dirstore::StoreLock;

namespace {

// True on a thread while READPHONEBOOKENTRIES's callback runs there: it may not call the store.
thread_local bool insideRecordCallback = false;

// Sets the flag for a scope, so that it is cleared also when a callback's answer makes the loop
// throw; left set, it would have Run refuse every later call of this thread.
class InsideRecordCallback {
public:
    InsideRecordCallback() { insideRecordCallback = true; }
    ~InsideRecordCallback() { insideRecordCallback = false; }
};

// Rethrows the failure to sort it by type: a StoreError brings its own status, and whatever is
// neither that nor a lack of memory becomes DIRSTORE_UNEXPECTED.
WORD StatusOf(const std::exception_ptr& failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const dirstore::StoreError& error) {
        return error.status;
    } catch (const std::bad_alloc&) {
        return DIRSTORE_OUT_OF_MEMORY;
    } catch (...) {
        return DIRSTORE_UNEXPECTED;
    }
}

// A failure's status, with the book it concerns kept for its message.
WORD Remembered(const char* path, WORD status) noexcept
{
    // Taken here because Deliver, and the end of READPHONEBOOKENTRIES, come without the lock.
    StoreLock turn;
    dirstore::RememberFailure(path, status);
    return status;
}

// The lock is held from before the work until its failure is remembered, so the book that
// OpenStore gives must be used within work and not after it. Exports that call back collect their
// results in here and hand them out through Deliver.
template <typename Work>
WORD Run(const char* path, Work&& work) noexcept
{
    StoreLock turn;
    // Words noted by an earlier call belong to it.
    dirstore::NoteDriverWords(std::string());
    WORD status;
    try {
        // Thrown inside the try, so that a call made from the callback gets a status like any
        // other failure, and before work has touched a book.
        if (insideRecordCallback)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        work();
        return DIRSTORE_OK;
    } catch (...) {
        status = StatusOf(std::current_exception());
    }
    dirstore::RememberFailure(path, status);
    return status;
}

// Hands the caller what a call read, with the store's lock given back: a callback may wait
// on a person or on output, and meanwhile the store's other calls and its closing of idle
// books go on.
template <typename Work>
WORD Deliver(const char* path, Work&& work) noexcept
{
    // The work here may use only what Run has already brought out, not the book. A failure, such
    // as a callback's wish to stop, takes the lock again just to be remembered.
    try {
        work();
        return DIRSTORE_OK;
    } catch (...) {
        return Remembered(path, StatusOf(std::current_exception()));
    }
}

Order RequireOrder(const char* tag)
{
    Order order;
    if (!dirstore::OrderByTag(tag, &order))
        dirstore::Fail(DIRSTORE_UNKNOWN_TAG);
    return order;
}

// A listing's callback, field names and tag, as TELVANEENUMENTRIES and ENUMPHONEBOOKCHANGES
// take them.
struct ListingArguments {
    Field first, second;
    Order order;
};

// The checks run in a fixed sequence, which decides the status when several arguments are wrong: a
// missing callback or first field, then an unknown field, then an unknown tag. The second field
// may be null and becomes Field::None.
ListingArguments RequireListing(const void* callback, const char* field1, const char* field2, const char* tag)
{
    ListingArguments listing;
    if (!callback || !field1)
        dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
    if (!dirstore::FieldByName(field1, &listing.first) || !dirstore::FieldByName(field2, &listing.second))
        dirstore::Fail(DIRSTORE_UNKNOWN_FIELD);
    listing.order = RequireOrder(tag);
    return listing;
}

// The records of a batch: none, or count of them.
const PhoneBookRecord* Batch(const PhoneBookRecord* records, DWORD count)
{
    // Null with a count of 0 passes as an empty batch.
    if (!records && count)
        dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
    return records;
}

}  // namespace

extern "C" {

BOOL WINAPI ISOURPHONEBOOK(const char* path)
{
    // Stays false when the call fails, so a failure and a plain no look the same here; the failure
    // is still remembered by Run.
    bool ours = false;
    Run(path, [&] { ours = dirstore::IsOurStore(path); });
    return ours;
}

BOOL WINAPI ISTAGAVAILABLE(const char* path, const char* tag)
{
    bool available = false;
    Run(path, [&] {
        Order order;
        // A null tag is sorted out first, since OrderByTag would take it for the physical order
        // and succeed. A null or unknown tag answers false without opening the book and is no
        // failure.
        if (tag && dirstore::OrderByTag(tag, &order))
            available = OpenStore(path).HasTag(order);
    });
    return available;
}

WORD WINAPI ADDTAGS(const char* path)
{
    return Run(path, [&] { OpenStore(path).AddTags(); });
}

const char* WINAPI GETPHONEBOOKTAG(WORD index)
{
    return dirstore::TagName(index);
}

const char* WINAPI GETPHONEBOOKFIELD(WORD index)
{
    return dirstore::FieldName(index);
}

WORD WINAPI TELVANEENUMENTRIES(const char* path, PhoneBookEnumProc callback, const char* field1,
                               const char* field2, const char* tag)
{
    // Declared outside the work so that the listing outlives the lock and can be delivered after
    // it.
    std::unique_ptr<dirstore::BufferedListing> read;
    WORD status = Run(path, [&] {
        ListingArguments listing = RequireListing(reinterpret_cast<const void*>(callback), field1, field2, tag);
        read = OpenStore(path).Enumerate(listing.order, listing.first, listing.second);
    });
    // After a failure read may still be null, so it is delivered only when the status is zero.
    return status ? status : Deliver(path, [&] { read->Deliver(callback); });
}

WORD WINAPI GETPHONEBOOKENTRY(const char* path, DWORD position, PhoneBookRecord* record, const char* tag)
{
    return Run(path, [&] {
        if (!record)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        // Checked before OpenStore, so an unknown tag fails without opening or creating a book.
        Order order = RequireOrder(tag);
        OpenStore(path).Read(order, position, record);
    });
}

WORD WINAPI FINDPHONEBOOKENTRYNAME(const char* path, const char* recordId, DWORD* position)
{
    return Run(path, [&] {
        if (!recordId || !position)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        *position = OpenStore(path).Find(recordId);
    });
}

WORD WINAPI GETNUMPHONEBOOKENTRIES(const char* path, DWORD* count)
{
    return Run(path, [&] {
        // Past this check the count is zeroed first, so that the caller finds 0 when opening or
        // counting fails.
        if (!count)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        *count = 0;
        *count = OpenStore(path).Count();
    });
}

WORD WINAPI ADDPHONEBOOKENTRY(const char* path, const PhoneBookRecord* record)
{
    return Run(path, [&] {
        if (!record)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        OpenStore(path).Append(*record);
    });
}

// The last two parameters are accepted but have no effect.
WORD WINAPI SETPHONEBOOKENTRY(const char* path, DWORD position, const PhoneBookRecord* record, short, const void*)
{
    return Run(path, [&] {
        if (!record)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        OpenStore(path).Overwrite(position, *record);
    });
}

WORD WINAPI SAVEPHONEBOOKENTRY(const char* path, const char* recordId, const PhoneBookRecord* record, WORD)
{
    return Run(path, [&] {
        if (!recordId || !record)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        OpenStore(path).Save(recordId, *record);
    });
}

WORD WINAPI DELETEPHONEBOOKENTRY(const char* path, DWORD position, const void*)
{
    return Run(path, [&] { OpenStore(path).MarkDeleted(position); });
}

WORD WINAPI PACKPHONEBOOK(const char* path)
{
    return Run(path, [&] { OpenStore(path).Pack(); });
}

WORD WINAPI SAVEPHONEBOOKENTRIES(const char* path, const PhoneBookRecord* records, DWORD count)
{
    return Run(path, [&] { OpenStore(path).SaveAll(Batch(records, count), count); });
}

WORD WINAPI CHECKPHONEBOOK(const char* path)
{
    return Run(path, [&] { OpenStore(path).Check(); });
}

// Reads and delivers by turns: each part is read in a Run of its own and handed out with the lock
// given back, while reading carries the progress from one part to the next. Other calls can
// therefore come in between two parts.
WORD WINAPI READPHONEBOOKENTRIES(const char* path, PhoneBookRecordProc callback, void* context)
{
    dirstore::WholeReading reading;
    std::vector<dirstore::ReadEntry> part;
    // ReadPart sets more, but the loop tests it only after delivery, so the last part is handed
    // out too.
    for (bool more = true; more;) {
        WORD status = Run(path, [&] {
            if (!callback)
                dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
            more = OpenStore(path).ReadPart(&reading, &part);
        });
        if (status)
            return status;
        // done already counts this part, so its size is taken off again: with 250 done and 50 in
        // the part, position starts at 200 and the first callback gets 201.
        DWORD position = static_cast<DWORD>(reading.done - part.size());
        status = Deliver(path, [&] {
            // Ends with this delivery, before the next part's Run on the same thread, which would
            // otherwise be refused.
            InsideRecordCallback inside;
            for (const dirstore::ReadEntry& entry : part) {
                // Any answer but 0 ends the whole reading, and no further part is read.
                if (callback(context, ++position, entry.flag, entry.status, entry.recordId.c_str(), &entry.record) != 0)
                    dirstore::Fail(DIRSTORE_LISTING_STOPPED);
            }
        });
        if (status)
            return status;
    }
    // Damage does not cut the reading short: it is reported once every part has been delivered,
    // and remembered here because no Run has failed.
    return reading.damaged ? Remembered(path, DIRSTORE_DAMAGED) : DIRSTORE_OK;
}

WORD WINAPI SAVEPHONEBOOKENTRIESIFUNCHANGED(const char* path, const PhoneBookRecord* records, DWORD count)
{
    return Run(path, [&] { OpenStore(path).SaveAllIfUnchanged(Batch(records, count), count); });
}

WORD WINAPI RELEASEPHONEBOOK(const char* path)
{
    return Run(path, [&] { dirstore::ReleaseBook(path); });
}

WORD WINAPI HASPHONEBOOKCHANGED(const char* path, BOOL* changed)
{
    return Run(path, [&] {
        // The answer is set to FALSE before the book is opened, so a failure there does not leave
        // the caller's old value.
        if (!changed)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        *changed = FALSE;
        *changed = OpenStore(path).ChangedSinceListing();
    });
}

WORD WINAPI ENUMPHONEBOOKCHANGES(const char* path, PhoneBookChangeProc callback, const char* field1,
                                 const char* field2, const char* tag)
{
    // Filled under the lock and delivered after it, as in TELVANEENUMENTRIES.
    dirstore::ToldChanges told;
    WORD status = Run(path, [&] {
        ListingArguments listing = RequireListing(reinterpret_cast<const void*>(callback), field1, field2, tag);
        told = OpenStore(path).ListChanges(listing.order, listing.first, listing.second);
    });
    return status ? status : Deliver(path, [&] { told.Deliver(callback); });
}

WORD WINAPI ENUMPHONEBOOKHISTORY(const char* path, const char* recordId, LONGLONG since, DWORD kinds,
                                 PhoneBookHistoryProc callback, void* context)
{
    std::deque<dirstore::KeptChange> changes;
    WORD status = Run(path, [&] {
        if (!callback)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        // The query only points at this copy, which therefore has to live until History returns. A
        // null recordId stays a null pointer in the query, distinct from an empty id.
        std::string id = recordId ? recordId : "";
        dirstore::HistoryQuery query;
        query.recordId = recordId ? &id : nullptr;
        query.since = since;
        // One bit of kinds is an option and not a kind: it is masked out here and, inverted,
        // becomes withBefore.
        query.kinds = kinds & ~PHONEBOOK_HISTORY_WITHOUT_BEFORE;
        query.withBefore = !(kinds & PHONEBOOK_HISTORY_WITHOUT_BEFORE);
        changes = OpenStore(path).History(query);
    });
    return status ? status : Deliver(path, [&] {
        for (const dirstore::KeptChange& kept : changes) {
            // The texts and the record are pointers into changes, which is gone when this export
            // returns, so a callback must copy what it wants to keep. A change without an earlier
            // record gives a null pointer and a mark of 0.
            PhoneBookChange change = {kept.number, kept.when, kept.kind, WORD(kept.current ? 1 : 0), kept.who.c_str(),
                                      kept.shown[0].c_str(), kept.shown[1].c_str(), kept.shown[2].c_str(),
                                      kept.hadBefore ? &kept.before.record : nullptr,
                                      WORD(kept.hadBefore && kept.before.marked ? 1 : 0)};
            if (callback(context, &change) != 0)
                dirstore::Fail(DIRSTORE_LISTING_STOPPED);
        }
    });
}

WORD WINAPI RESTOREPHONEBOOKENTRY(const char* path, LONGLONG change, const char* asRecordId)
{
    return Run(path, [&] { OpenStore(path).RestoreEntry(change, asRecordId); });
}

WORD WINAPI RESTOREPHONEBOOK(const char* path, LONGLONG when, DWORD most, DWORD* entries)
{
    // Kept outside the work so that entries is written after a failure as well: with 0 when
    // RestoreBook was not reached, otherwise with whatever it had put there.
    size_t count = 0;
    WORD status = Run(path, [&] { OpenStore(path).RestoreBook(when, most, &count); });
    if (entries)
        *entries = static_cast<DWORD>(count);
    return status;
}

WORD WINAPI GETPHONEBOOKHISTORY(const char* path, DWORD* keptDays, LONGLONG* keptSince)
{
    return Run(path, [&] {
        dirstore::HistoryKept kept = OpenStore(path).Kept();
        // Either result may be null when the caller does not want it.
        if (keptDays)
            *keptDays = kept.days;
        if (keptSince)
            *keptSince = kept.since;
    });
}

WORD WINAPI SETPHONEBOOKHISTORYDAYS(const char* path, DWORD keptDays)
{
    return Run(path, [&] {
        // Both ends are allowed: 1 and 36500 pass, while 0 and 36501 fail before the book is
        // opened.
        if (keptDays < 1 || keptDays > 36500)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        OpenStore(path).SetKeptDays(keptDays);
    });
}

int WINAPI SHOWPHONEBOOKERRORMESSAGE(HWND window, WORD status)
{
    // The text is made under the lock but shown after it is given back, so that other calls need
    // not wait while the message is up.
    std::string text;
    {
        // The last failure's file is written by the calls of any thread.
        StoreLock turn;
        text = dirstore::StatusMessage(status);
    }
    return dirstore::ShowStatusMessage(window, status, text);
}

}  // extern "C"
