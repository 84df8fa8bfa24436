// What a server phone book tells of its changes: each write's revision, the rows a pack
// removed, and the revision from which on both are complete.
#include "dirstore.h"
#include "server/server_store.h"

namespace dirstore {

// Each row in one statement with the record of its removal and the cut of what was removed
// long ago, and with it the changes told before then.
void ServerStore::RemoveRows(const std::vector<int64_t>& rows)
{
    std::string keeping = KeepsHistory() ? KeepingRow(PHONEBOOK_HISTORY_REMOVED, false) + ", " : std::string();
    for (int64_t row : rows) {
        OdbcStatement& query =
            Sql(TellsChanges() ? "WITH " + keeping + "removed AS (DELETE FROM phone_book_entries WHERE id = ? AND marked = 1 RETURNING id),"
                                 " told AS (INSERT INTO phone_book_removed (id, revision) SELECT id, ? FROM removed),"
                                 " forgotten AS (DELETE FROM phone_book_removed WHERE revision <= ?),"
                                 " since AS (UPDATE phone_book SET changes_told_since = greatest(changes_told_since, ?))"
                                 " SELECT count(*) FROM removed"
                               : "WITH removed AS (DELETE FROM phone_book_entries WHERE id = ? AND marked = 1 RETURNING id)"
                                 " SELECT count(*) FROM removed");
        if (KeepsHistory()) {
            query.Bind(row);
            ++kept_;
        }
        query.Bind(row);
        if (TellsChanges())
            query.Bind(committing_).Bind(committing_ - kRemovedRowsKept).Bind(committing_ - kRemovedRowsKept);
        query.Execute();
        bool removed = query.Fetch() && query.Int(1) == 1;
        query.Close();
        if (!removed)
            Fail(DIRSTORE_DAMAGED);
    }
}

std::string ServerStore::ChangedColumn(const char* sql) const
{
    return TellsChanges() ? sql : "";
}

bool ServerStore::TellsChangesSince(int64_t revision)
{
    if (!TellsChanges())
        return false;
    if (toldSince_)
        return *toldSince_ <= revision;
    OdbcStatement& told = Sql("SELECT changes_told_since FROM phone_book").Execute();
    bool complete = told.Fetch() && told.Int(1) <= revision;
    told.Close();
    return complete;
}

std::vector<int64_t> ServerStore::RowsChangedSince(int64_t revision, size_t limit)
{
    // In the index's order, so that the plan walks the index even where the table's
    // statistics are not made yet (a table just filled looks to the planner as if most
    // rows matched).
    std::vector<int64_t> changed;
    OdbcStatement& rows = Sql("SELECT id FROM phone_book_entries WHERE changed > ? ORDER BY changed LIMIT ?")
                              .Bind(revision)
                              .Bind(static_cast<int64_t>(limit))
                              .Execute();
    while (rows.Fetch())
        changed.push_back(rows.Int(1));
    rows.Close();
    return changed;
}

std::vector<int64_t> ServerStore::RowsRemovedSince(int64_t revision)
{
    std::vector<int64_t> removed;
    OdbcStatement& gone = Sql("SELECT id FROM phone_book_removed WHERE revision > ?").Bind(revision).Execute();
    while (gone.Fetch())
        removed.push_back(gone.Int(1));
    gone.Close();
    return removed;
}

}  // namespace dirstore
