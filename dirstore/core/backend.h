// What one kind of store does for the core (book.h): it keeps rows and says how to reach
// them. Positions, cached orders, what this program saw of a book, verification and the
// statuses are the core's.
//
// Every call but Begin runs inside the transaction Begin started. Failures throw (a
// StoreError, or the backend's own error, which Abandon turns into a status).
#pragma once

#include <windows.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dirstore.h"
#include "core/buffered_listing.h"
#include "phonebook.h"
#include "core/store.h"

namespace dirstore {

// One row as the backend keeps it, unverified.
struct StoredRow {
    PhoneBookRecord record;
    bool checksummed = false;  // an entry written before checksums were kept has none
    uint32_t checksum = 0;
    std::string keys[4];  // record ID, last name, first name, company, as kept for the tags
    bool marked = false;

    RecordKeys Keys() const { return {keys[0], keys[1], keys[2], keys[3]}; }
    // The mark as the backend keeps it: anything but 0 or 1 is damage.
    void SetMark(int64_t mark)
    {
        if (mark != 0 && mark != 1)
            Fail(DIRSTORE_DAMAGED);
        marked = mark == 1;
    }
};

// What a transaction found of the book as it began, or its commit left: the revision, and
// the length of the book's file (0 where there is none).
struct BookState {
    int64_t revision = 0;
    uint64_t length = 0;
};

// A tag's index as a backend makes it: its name, the statement that makes it, and the
// order it gives.
struct TagIndex {
    const char* index;
    const char* create;
    const char* orderBy;
};

// One change the book keeps in its history, as the backend keeps it: the entry before it
// is in before, unverified, when hadBefore.
struct KeptChange {
    int64_t number = 0;
    int64_t when = 0;  // milliseconds since 1970, UTC
    WORD kind = 0;     // PHONEBOOK_HISTORY_...
    bool current = false;
    std::string who;
    std::string shown[3];  // the record ID, last and first name the change names
    int64_t row = 0;
    bool hadBefore = false;
    StoredRow before;
};

// Which kept changes a listing of the history gives, newest first.
struct HistoryQuery {
    const std::string* recordId = nullptr;  // the change's or the entry's before it; null: any
    int64_t since = 0;                      // at or after; 0: all
    uint32_t kinds = 0;                     // PHONEBOOK_HISTORY_KIND mask; 0: all
    bool withBefore = true;                 // the entry before each change read too
};
using ChangeVisitor = std::function<void(KeptChange& change)>;

// How long a book keeps its changes, and the moment from which on every change is kept.
struct HistoryKept {
    uint32_t days = 0;
    int64_t since = 0;
};

// A book keeps its changes this many days unless set, and at least this many of them.
constexpr uint32_t kDefaultKeptDays = 90;
constexpr int64_t kChangesAlwaysKept = 1000;
constexpr int64_t kMillisecondsPerDay = 86400000;

// Rows a pack removed are told this many revisions back; a listing older than that is read anew.
constexpr int64_t kRemovedRowsKept = 1000;

// One row of a scan: its id, what the backend keeps of it (the visitor may take its texts),
// and DIRSTORE_OK, or the status of what kept its record from being read (its keys are
// there all the same).
using RowVisitor = std::function<void(int64_t row, StoredRow& stored, WORD status)>;

class Backend {
public:
    virtual ~Backend() = default;

    // 0 when this program may change the book, as the last transaction found; otherwise
    // the status a change gets.
    virtual WORD WriteRefusal() const = 0;

    // Starts one transaction and gives the book's state in it. A reading transaction sees
    // one state of the book; a writing one has waited for its turn among the book's
    // writers and checked the format.
    virtual BookState Begin(bool writing) = 0;
    // The state the commit left, as the next transaction finds it when no other program
    // wrote meanwhile.
    virtual BookState Commit() = 0;
    // Whether the book is not the one last seen, changed only by commits (another file in
    // its place, one restored from a copy, or cut or grown by something else): it is then
    // checked whole before it is written.
    virtual bool Doubts(const BookState& /*last*/, const BookState& /*now*/) const { return false; }
    // Whether the writing transaction just begun brought the book's format up to date: the
    // book is checked whole before anything else is written.
    virtual bool UpgradedFormat() const { return false; }
    // Called in the handler of whatever a transaction threw: ends the transaction, then
    // returns when the connection turned out lost and mayRetry (the transaction may run
    // again on a new connection), or throws the failure as a StoreError.
    virtual void Abandon(bool mayRetry) = 0;

    // Every row, marked ones included, in the order.
    virtual std::vector<int64_t> Rows(Order order) = 0;
    // The marked rows, sorted, as the index on the mark gives them.
    virtual std::vector<int64_t> MarkedRows() = 0;
    // How many rows the table holds, counted without any index.
    virtual size_t RowCount() = 0;
    // Every row with its two texts and its mark (and its record where the backend has it
    // at hand), in the order.
    virtual void List(Order order, Field first, Field second, BufferedListing& listing) = 0;
    // False when there is no such row; a mark that is neither 0 nor 1 is damage.
    virtual bool ReadRow(int64_t row, StoredRow* stored) = 0;
    // The rows the table holds after row id after, in physical order, at most most of them
    // (0: all), each given to visit; one read of the table where the backend can, by
    // default a ReadRow for each row of Rows.
    virtual void ScanRows(int64_t after, size_t most, const RowVisitor& visit)
    {
        size_t given = 0;
        for (int64_t row : Rows(Order::Physical)) {
            if (row <= after)
                continue;
            if (most && given++ == most)
                return;
            StoredRow stored;
            WORD status = ReadRowStatus(row, &stored);
            visit(row, stored, status);
        }
    }
    // How many rows ReadRows reads for about the cost of one: 1 where each is read apart.
    virtual size_t RowsPerRequest() const { return 1; }
    // Each of the rows that there is, read as ReadRow reads it, given to visit with its
    // status, in any order; one request where the backend can, by default a ReadRow each.
    virtual void ReadRows(const std::vector<int64_t>& rows, const RowVisitor& visit)
    {
        for (int64_t row : rows) {
            StoredRow stored;
            WORD status = DIRSTORE_OK;
            try {
                if (!ReadRow(row, &stored))
                    continue;
            } catch (const StoreError& error) {
                status = error.status;
            }
            visit(row, stored, status);
        }
    }
    // ReadRow's outcome as a status: DIRSTORE_DAMAGED when there is no such row.
    WORD ReadRowStatus(int64_t row, StoredRow* stored)
    {
        try {
            return ReadRow(row, stored) ? DIRSTORE_OK : DIRSTORE_DAMAGED;
        } catch (const StoreError& error) {
            return error.status;
        }
    }
    // The first unmarked row whose record ID is exactly this one; 0 when there is none.
    virtual int64_t FindRow(std::string_view recordId) = 0;
    // The rows whose record ID is exactly this one that the table says are marked.
    virtual std::vector<int64_t> MarkedRowsWithId(std::string_view /*recordId*/) { return {}; }
    // Writes the record, its keys and checksum, unmarked, over row (0: appends); the row
    // written, 0 when none was.
    virtual int64_t WriteRow(int64_t row, const PhoneBookRecord& record) = 0;
    // False when no row changed.
    virtual bool MarkRow(int64_t row) = 0;
    // Removes these rows, each only while it is marked, and tells them removed; "damaged"
    // when one of them was not there to remove.
    virtual void RemoveRows(const std::vector<int64_t>& rows) = 0;
    // The book keeps each change made by WriteRow (an add or a change), MarkRow (a delete),
    // RemoveRows (a pack's removal) and RestoreRow and RestoreBookAt (a restore), with the row
    // as it was before, who and when; what is older than the kept days, beyond the last
    // kChangesAlwaysKept, is let go as later changes are kept.
    // A book that keeps none (a contacts file) lists none and restores nothing.
    virtual void History(const HistoryQuery& /*query*/, const ChangeVisitor& /*visit*/) {}
    // False when no such change is kept.
    virtual bool ReadChange(int64_t /*number*/, KeptChange* /*change*/) { return false; }
    virtual HistoryKept Kept() { return {kDefaultKeptDays, INT64_MAX}; }
    // In a writing transaction.
    virtual void SetKeptDays(uint32_t /*days*/) { Fail(DIRSTORE_HISTORY_TOO_SHORT); }
    // Writes record, unmarked, over row, or makes row again with it where it is not there;
    // kept as a restore. The row written, 0 when none was.
    virtual int64_t RestoreRow(int64_t /*row*/, const PhoneBookRecord& /*record*/) { Fail(DIRSTORE_HISTORY_TOO_SHORT); }
    // How many rows differ from what they were at the moment when (changed after it, and not
    // back to the same); when at most most, each is made as it was (removed where it was not
    // there), each kept as a restore, and the rows then there are in restored.
    virtual size_t RestoreBookAt(int64_t /*when*/, size_t /*most*/, std::vector<int64_t>* /*restored*/)
    {
        Fail(DIRSTORE_HISTORY_TOO_SHORT);
    }

    // Whether a pack has work beside the marked rows (entries of an older format to bring
    // up to date, which RemoveRows does).
    virtual bool HasOldEntries() { return false; }

    virtual bool HasTag(Order order) = 0;
    // In a writing transaction.
    virtual void AddTags() = 0;
    // The backend's own check of what keeps the rows; the core checks the rows after it.
    virtual void CheckIntegrity() = 0;
    // Whether the book tells every change after revision row by row.
    virtual bool TellsChangesSince(int64_t /*revision*/) { return false; }
    // The rows written or marked after revision, at most limit of them, in any order.
    virtual std::vector<int64_t> RowsChangedSince(int64_t /*revision*/, size_t /*limit*/) { return {}; }
    // The rows a pack removed after revision, in any order.
    virtual std::vector<int64_t> RowsRemovedSince(int64_t /*revision*/) { return {}; }
    // The two, each sorted; false when the book does not tell its changes that far back (or
    // at all), or when more than most rows changed.
    bool ChangesSince(int64_t revision, size_t most, std::vector<int64_t>* changed, std::vector<int64_t>* removed);
};

}  // namespace dirstore
