// The store's C surface: each export runs its work and turns any failure into a status.
#include <new>
#include <string>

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

template <typename Work>
WORD Run(const char* path, Work&& work) noexcept
{
    StoreLock turn;
    WORD status;
    // Words noted by an earlier call belong to it.
    dirstore::NoteDriverWords(std::string());
    try {
        // The records READPHONEBOOKENTRIES hands out are read inside its transaction.
        if (dirstore::InRecordCallback())
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        work();
        return DIRSTORE_OK;
    } catch (const dirstore::StoreError& error) {
        status = error.status;
    } catch (const std::bad_alloc&) {
        status = DIRSTORE_OUT_OF_MEMORY;
    } catch (...) {
        status = DIRSTORE_UNEXPECTED;
    }
    dirstore::RememberFailure(path, status);
    return status;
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
    if (!records && count)
        dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
    return records;
}

}  // namespace

extern "C" {

BOOL WINAPI ISOURPHONEBOOK(const char* path)
{
    bool ours = false;
    Run(path, [&] { ours = dirstore::IsOurStore(path); });
    return ours;
}

BOOL WINAPI ISTAGAVAILABLE(const char* path, const char* tag)
{
    bool available = false;
    Run(path, [&] {
        Order order;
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
    return Run(path, [&] {
        ListingArguments listing = RequireListing(reinterpret_cast<const void*>(callback), field1, field2, tag);
        OpenStore(path).Enumerate(listing.order, listing.first, listing.second, callback);
    });
}

WORD WINAPI GETPHONEBOOKENTRY(const char* path, DWORD position, PhoneBookRecord* record, const char* tag)
{
    return Run(path, [&] {
        if (!record)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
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

WORD WINAPI READPHONEBOOKENTRIES(const char* path, PhoneBookRecordProc callback, void* context)
{
    return Run(path, [&] {
        if (!callback)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        OpenStore(path).ReadAll(callback, context);
    });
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
        if (!changed)
            dirstore::Fail(DIRSTORE_BAD_ARGUMENT);
        *changed = FALSE;
        *changed = OpenStore(path).ChangedSinceListing();
    });
}

WORD WINAPI ENUMPHONEBOOKCHANGES(const char* path, PhoneBookChangeProc callback, const char* field1,
                                 const char* field2, const char* tag)
{
    return Run(path, [&] {
        ListingArguments listing = RequireListing(reinterpret_cast<const void*>(callback), field1, field2, tag);
        OpenStore(path).ListChanges(listing.order, listing.first, listing.second, callback);
    });
}

int WINAPI SHOWPHONEBOOKERRORMESSAGE(HWND window, WORD status)
{
    std::string text;
    {
        // The last failure's file is written by the calls of any thread.
        StoreLock turn;
        text = dirstore::StatusMessage(status);
    }
    return dirstore::ShowStatusMessage(window, status, text);
}

}  // extern "C"
