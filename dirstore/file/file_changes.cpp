// What the file backend tells of its changes: each write's revision, the rows a pack
// removed, and the revision from which on both are complete.
#include "dirstore.h"
#include "file/file_schema.h"
#include "file/file_store.h"

namespace dirstore {

using namespace file_schema;

// This writer names its revision while it writes, so that its changes do not cut the record
// of changes, and starts the record again from here when something else cut it. In WAL mode
// the counter stands still, so there every change cuts it.
void FileStore::TellChanges(int64_t counter)
{
    if (!untoldWatched_) {
        Query trigger(Sql("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND name = 'untold_insert'"));
        if (!trigger.Step() || trigger.Int(0) == 0)
            db_.Execute(kUntoldChanges);
        untoldWatched_ = true;
    }
    if (walConnection_)
        return;
    Query told(Sql("UPDATE changes_told SET writing = ?1, since = min(since, ?2)"));
    told.Bind(1, counter + 1).Bind(2, counter).Run();
}

bool FileStore::HasOldEntries()
{
    return HasIndex("entries_unchecked");
}

void FileStore::RemoveRows(const std::vector<int64_t>& rows)
{
    for (int64_t row : rows) {
        Keep(PHONEBOOK_HISTORY_REMOVED, row, nullptr);
        {
            Query remove(Sql("DELETE FROM entries WHERE id = ?1 AND marked = 1"));
            remove.Bind(1, row).Run();
        }
        if (sqlite3_changes(db_.Get()) != 1)
            Fail(DIRSTORE_DAMAGED);
        Query told(Sql("INSERT INTO removed_rows(id, revision) VALUES(?1, ?2)"));
        told.Bind(1, row).Bind(2, committing_).Run();
    }
    if (!rows.empty()) {
        // What was removed long ago is forgotten, and with it the changes told before then.
        Query forget(Sql("DELETE FROM removed_rows WHERE revision <= ?1"));
        forget.Bind(1, committing_ - kRemovedRowsKept).Run();
        Query told(Sql("UPDATE changes_told SET since = max(since, ?1)"));
        told.Bind(1, committing_ - kRemovedRowsKept).Run();
    }
    ChecksumOldEntries();
}

// Another file in its place, WAL mode's own numbers, or a book that keeps no changes.
bool FileStore::TellsChangesSince(int64_t revision)
{
    if (walConnection_ || version_ < 3 || (revision & ~kCounterMask) != identity_)
        return false;
    Query told(Sql("SELECT since FROM changes_told"));
    return told.Step() && told.Int(0) <= (revision & kCounterMask);
}

std::vector<int64_t> FileStore::RowsChangedSince(int64_t revision, size_t limit)
{
    std::vector<int64_t> changed;
    Query rows(Sql("SELECT id FROM entries WHERE changed > ?1 LIMIT ?2"));
    rows.Bind(1, revision & kCounterMask).Bind(2, static_cast<int64_t>(limit));
    while (rows.Step())
        changed.push_back(rows.Int(0));
    return changed;
}

std::vector<int64_t> FileStore::RowsRemovedSince(int64_t revision)
{
    std::vector<int64_t> removed;
    Query rows(Sql("SELECT id FROM removed_rows WHERE revision > ?1"));
    rows.Bind(1, revision & kCounterMask);
    while (rows.Step())
        removed.push_back(rows.Int(0));
    return removed;
}

}  // namespace dirstore
