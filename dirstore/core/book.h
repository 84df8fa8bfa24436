// The store core: one phone book as the exports see it, whatever backend keeps its rows.
// Positions, cached orders, what this program saw of the book, the verification of what
// is read and written, and every status rule live here, once.
//
// Physical positions are 1..N in insertion order; a deleted entry keeps its position until
// the pack. Tag positions count in the tag's order: ASCII letter case ignored, every other
// byte by its value, equal keys in physical order. A position-taking call (Read, Overwrite,
// MarkDeleted) after another program's change since this program's last Enumerate, Find,
// Count or ReadAll of this book fails with DIRSTORE_CHANGED_ELSEWHERE and does nothing.
// What the book saw survives closing its backend, so another book used in between changes
// nothing of it. Failures throw a StoreError.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/backend.h"
#include "dirstore.h"
#include "core/last_listing.h"
#include "phonebook.h"
#include "core/positions.h"
#include "core/store.h"

namespace dirstore {

// One entry of a whole reading: its mark, DIRSTORE_OK or the status of what kept its record
// from being read (then all zeros), and the record ID its key holds.
struct ReadEntry {
    WORD flag;
    WORD status;
    std::string recordId;
    PhoneBookRecord record;
};

// Where a whole reading is: the revision it reads, how many entries it read, and whether
// one of them was damaged.
struct WholeReading {
    int64_t revision = -1;
    size_t done = 0;
    bool damaged = false;
};

class Book {
public:
    bool Connected() const { return backend_ != nullptr; }
    bool ReadOnlyAttribute() const { return readOnlyAttribute_; }
    // The backend the next calls use, opened for the book as the read-only attribute is.
    void Attach(std::unique_ptr<Backend> backend, bool readOnlyAttribute);
    // Closes the backend; what this program saw of the book stays.
    void Disconnect() noexcept { backend_.reset(); }

    // Whether this program may change the book, as of the last call.
    bool IsWritable() const { return backend_->WriteRefusal() == DIRSTORE_OK; }
    // Looks again at what others may have changed (a newer format), so that IsWritable is
    // current.
    void Refresh();
    bool HasTag(Order order);
    void AddTags();

    // Every entry, marked ones included (flag 1), in the order, read whole for the caller
    // to deliver once the store's lock is given back.
    std::unique_ptr<BufferedListing> Enumerate(Order order, Field first, Field second);
    void Read(Order order, DWORD position, PhoneBookRecord* record);
    // The physical position of the first unmarked entry whose record ID is exactly this;
    // the physical order's positions are then current, a tag's only after a listing or count.
    DWORD Find(const char* recordId);
    DWORD Count();
    void Append(const PhoneBookRecord& record) { Save(nullptr, record); }
    void Overwrite(DWORD position, const PhoneBookRecord& record);
    // Overwrites the entry Find gives for recordId (none when null), or appends.
    void Save(const char* recordId, const PhoneBookRecord& record);
    void MarkDeleted(DWORD position);
    void Pack();
    // Saves each record as Save does, all in one change: none of them when one fails.
    void SaveAll(const PhoneBookRecord* records, size_t count);
    // The same, only while no other program changed the book since its positions were taken.
    void SaveAllIfUnchanged(const PhoneBookRecord* records, size_t count);
    // The next part of a reading of every entry in physical order, verified, read in a
    // transaction of its own; false when it was the last. Every part is of the state of
    // the book the first was read in: a change between two fails the reading with
    // DIRSTORE_CHANGED_ELSEWHERE, so that no entry is handed over twice.
    bool ReadPart(WholeReading* reading, std::vector<ReadEntry>* part);
    // Reads the whole book (VerifyWhole); one found sound may be written again.
    void Check();

    // The kept changes the query names, newest first, each entry before a change verified.
    std::deque<KeptChange> History(const HistoryQuery& query);
    // Puts the entry back as it was just before the kept change, unmarked, in its own row,
    // under asRecordId when not null; as one change, itself kept.
    void RestoreEntry(int64_t change, const char* asRecordId);
    // Brings every entry back to how it was at the moment when, as one change, when that
    // changes at most most entries; how many it changes (or would change) goes in *count.
    void RestoreBook(int64_t when, size_t most, size_t* count);
    HistoryKept Kept();
    void SetKeptDays(uint32_t days);

    // One cheap read: whether another program changed the book since this program last
    // listed it (Enumerate or ListChanges).
    bool ChangedSinceListing();
    // What changed since the last listing, as edits of it in that order with those fields
    // (ENUMPHONEBOOKCHANGES); afterwards positions are current.
    ToldChanges ListChanges(Order order, Field first, Field second);

private:
    // Runs work as one transaction: its revision seen, committed, or ended and failed; once
    // more on a new connection when the old one turned out lost before the commit.
    template <typename Work>
    void Transact(bool writing, Work&& work);
    // What a transaction found as it began: whether the file is to be doubted, and the
    // cached orders brought up to its revision; gives that revision.
    int64_t See(const BookState& state);
    // Brings the cached orders from revision since to the one seen, or forgets them where
    // the book cannot tell what changed.
    void FollowChanges(int64_t since);
    // Rows' keys in the order as the book holds them, each verified, and checked against
    // keyHashes when given.
    std::optional<std::vector<SortKey>> SortKeysOf(Order order, const std::vector<int64_t>& rows,
                                                   const std::vector<uint32_t>* keyHashes);
    StoredSortKeys KeysReader();
    const std::vector<int64_t>& Rows(Order order);
    void VerifyListing(Order order, const BufferedListing& listing);
    int64_t RowAt(Order order, DWORD position);
    // The row's record, its checksum and keys verified.
    PhoneBookRecord Verified(const StoredRow& stored) const;
    // The row written (row, or a new one when row is 0).
    int64_t Write(int64_t row, const PhoneBookRecord& record);
    void Mark(int64_t row);
    void SampleAgainstRows(Order order, const std::vector<int64_t>& rows, const std::vector<uint32_t>& keyHashes);
    // The whole book: the backend's own check, every record, every tag's order, the marks.
    void VerifyWhole();
    void WriteAll(const PhoneBookRecord* records, size_t count);

    std::unique_ptr<Backend> backend_;
    bool readOnlyAttribute_ = false;
    OrderCache orders_;
    SeenRevisions seen_;
    bool damaged_ = false;  // seen damaged since the last check that found it sound
    bool doubted_ = false;  // not known to be the file last seen, since the last whole check
    bool markedHere_ = false;  // this program marked an entry since its last pack
    std::optional<BookState> lastState_;
    LastListing lastListing_;
    int64_t seenRevision_ = -1;  // in the last transaction
};


}  // namespace dirstore
