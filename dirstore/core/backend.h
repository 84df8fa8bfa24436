// What one kind of store does for the core (book.h): it keeps rows and says how to reach
// them. Positions, cached orders, what this program saw of a book, verification and the
// statuses are the core's.
//
// Every call but Begin runs inside the transaction Begin started. Failures throw (a
// StoreError, or the backend's own error, which Abandon turns into a status).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dirstore.h"
#include "core/listing.h"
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
};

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

    // Starts one transaction and gives the book's revision in it. A reading transaction
    // sees one state of the book; a writing one has waited for its turn among the book's
    // writers, checked the format, and its commit makes the revision exactly one more.
    virtual int64_t Begin(bool writing) = 0;
    virtual void Commit() = 0;
    // Called in the handler of whatever a transaction threw: ends the transaction, then
    // returns when the connection turned out lost and mayRetry (the transaction may run
    // again on a new connection), or throws the failure as a StoreError.
    virtual void Abandon(bool mayRetry) = 0;
    // Waits for this program's turn among the book's writers and keeps it, across
    // transactions, until GiveTurn: a long reading transaction before a write then makes
    // no other writer's commit wait for it (a commit that waits for a reader keeps every
    // new reader out meanwhile). A backend whose writers need no turns does nothing.
    virtual void KeepTurn() {}
    virtual void GiveTurn() noexcept {}

    // Every row, marked ones included, in the order.
    virtual std::vector<int64_t> Rows(Order order) = 0;
    // The marked rows, sorted.
    virtual std::vector<int64_t> MarkedRows() = 0;
    // How many rows the table holds, counted without any index.
    virtual size_t RowCount() = 0;
    // Every row with its two texts and its mark (and its record where the backend has it
    // at hand), in the order.
    virtual void List(Order order, Field first, Field second, Listing& listing) = 0;
    // False when there is no such row.
    virtual bool ReadRow(int64_t row, StoredRow* stored) = 0;
    // Every row the table holds in physical order, each given to visit; one read of the
    // whole table where the backend can, by default a ReadRow for each row of Rows.
    virtual void ScanRows(const RowVisitor& visit)
    {
        for (int64_t row : Rows(Order::Physical)) {
            StoredRow stored;
            WORD status = ReadRowStatus(row, &stored);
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
    // Writes the record, its keys and checksum, unmarked, over row (0: appends); the row
    // written, 0 when none was.
    virtual int64_t WriteRow(int64_t row, const PhoneBookRecord& record) = 0;
    // False when no row changed.
    virtual bool MarkRow(int64_t row) = 0;
    // Removes every marked row (and does what else a pack does); the rows removed, sorted.
    virtual std::vector<int64_t> RemoveMarked() = 0;

    virtual bool HasTag(Order order) = 0;
    // In a writing transaction.
    virtual void AddTags() = 0;
    // The backend's own check of what keeps the rows; the core checks the rows after it.
    virtual void CheckIntegrity() = 0;
    // The rows written or marked after revision, and those a pack removed after it, each
    // sorted; false when the book does not tell its changes that far back (or at all), or
    // when more than most rows changed.
    virtual bool ChangesSince(int64_t /*revision*/, size_t /*most*/, std::vector<int64_t>* /*changed*/,
                              std::vector<int64_t>* /*removed*/)
    {
        return false;
    }
};

}  // namespace dirstore
