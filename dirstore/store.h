// The seam below the exports: one phone book store, whatever keeps its entries (an SQLite
// file, a PostgreSQL server), with the same positions, orders and statuses.
//
// Physical positions are 1..N in insertion order; a deleted entry keeps its position until
// the pack. Tag positions count in the tag's order: ASCII letter case ignored, every other
// byte by its value, equal keys in physical order. A position-taking call (Read, Overwrite,
// MarkDeleted) after another program's change since this program's last Enumerate, Find or
// Count fails with DIRSTORE_CHANGED_ELSEWHERE and does nothing. Failures throw a StoreError.
#pragma once

#include <windows.h>

#include <cstddef>

#include "phonebook.h"

namespace dirstore {

// Thrown inside the store and caught at every export: no exception leaves the DLL.
struct StoreError {
    WORD status;
};

[[noreturn]] void Fail(WORD status);

// How long a call waits for another program's lock, or for its turn among writers.
constexpr DWORD kLockWait = 2000;

enum class Order { Physical, RecordId, Name, Company };
enum class Field { RecordId, LastName, FirstName, Company, None };

// The orders and fields by the names GETPHONEBOOKTAG and GETPHONEBOOKFIELD give.
bool OrderByTag(const char* tag, Order* order);
bool FieldByName(const char* name, Field* field);
const char* TagName(WORD index);
const char* FieldName(WORD index);
// The size of a field's array in the record, terminator included.
size_t FieldSize(Field field);

using EntryCallback = WORD(WINAPI*)(char* first, char* second, WORD flag);
// PHONEBOOK_CHANGE_* of dirstore.h, a 1-based position, and the entry's texts when it comes in.
using ChangeCallback = WORD(WINAPI*)(WORD change, DWORD position, char* first, char* second, const char* recordId,
                                     WORD flag);

class Store {
public:
    virtual ~Store() = default;

    // Whether this program may change the book, as of the last call.
    virtual bool IsWritable() const = 0;
    // Looks again at what others may have changed (a newer format), so that IsWritable is
    // current; a store that is locked at this moment keeps what it knew.
    virtual void Refresh() = 0;
    virtual bool HasTag(Order order) = 0;
    virtual void AddTags() = 0;

    // Every entry, marked ones included (flag 1), in the order; the callback may call the
    // store again, so it runs only after the store's own reading is done.
    virtual void Enumerate(Order order, Field first, Field second, EntryCallback callback) = 0;
    virtual void Read(Order order, DWORD position, PhoneBookRecord* record) = 0;
    // The physical position of the first unmarked entry whose record ID is exactly this.
    virtual DWORD Find(const char* recordId) = 0;
    virtual DWORD Count() = 0;
    virtual void Append(const PhoneBookRecord& record) = 0;
    virtual void Overwrite(DWORD position, const PhoneBookRecord& record) = 0;
    // Overwrites the entry Find gives for recordId, or appends.
    virtual void Save(const char* recordId, const PhoneBookRecord& record) = 0;
    virtual void MarkDeleted(DWORD position) = 0;
    virtual void Pack() = 0;
    // Saves each record as Save does, all in one change: none of them when one fails.
    virtual void SaveAll(const PhoneBookRecord* records, size_t count) = 0;
    // Reads the whole book and every record's checksum; fails with DIRSTORE_DAMAGED.
    virtual void Check() = 0;

    // One cheap read: whether another program changed the book since this program last
    // listed it (Enumerate or ListChanges).
    virtual bool ChangedSinceListing() = 0;
    // What changed since the last listing, as edits of it in that order with those fields
    // (ENUMPHONEBOOKCHANGES); afterwards positions are current.
    virtual void ListChanges(Order order, Field first, Field second, ChangeCallback callback) = 0;
};

// The store for path, opened or created; the last one used stays open between calls.
Store& OpenStore(const char* path);
// Closes the store kept open, if any.
void CloseCachedStore();
// Whether the book at path may be written: never "no" only because another program holds
// it locked at this moment.
bool IsOurStore(const char* path);

}  // namespace dirstore
