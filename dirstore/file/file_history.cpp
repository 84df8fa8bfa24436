// The file backend's history: each change kept with the row as it was, who made it and when;
// listed, read back, let go of when old, and a row or the whole book put back from it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dirstore.h"
#include "file/file_schema.h"
#include "file/file_store.h"

namespace dirstore {

using namespace file_schema;

namespace {

// The Windows user and computer, "USER@COMPUTER".
const std::string& Who()
{
    static const std::string who = [] {
        char user[257] = "";
        DWORD userLength = sizeof user;
        if (!GetUserNameA(user, &userLength))
            strcpy(user, "?");
        char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
        DWORD computerLength = sizeof computer;
        if (!GetComputerNameA(computer, &computerLength))
            strcpy(computer, "?");
        return std::string(user) + "@" + computer;
    }();
    return who;
}

std::string ColumnText(const Query& query, int column)
{
    const char* text = query.Text(column);
    return text ? std::string(text, static_cast<size_t>(query.Bytes(column))) : std::string();
}

// The start of an INSERT of a kept change with the row as it was: at, who, kind, the row, the
// three shown keys, 1, then the row's columns.
const char kKeepRow[] =
    "INSERT INTO history(at, who, kind, entry_row, shown_id, shown_last, shown_first, had_before, marked, record_id,"
    " last_name, first_name, company, record, checksum, record_id_check, name_check, company_check)";

// The columns a kept change is read with, from history h; without the record before it, a
// listing reads the history's small columns alone.
std::string ChangeSelect(bool withBefore)
{
    return std::string("SELECT h.number, h.at, h.who, h.kind, h.entry_row, h.shown_id, h.shown_last, h.shown_first,"
                       " h.had_before, h.marked, ") +
           (withBefore ? "h.record" : "NULL") +
           ", h.record_id, h.last_name, h.first_name, h.company, h.checksum,"
           // Still standing: no later change of the row, but the pack's removal of what it deleted.
           " NOT EXISTS (SELECT 1 FROM history later WHERE later.entry_row = h.entry_row AND later.number > h.number"
           " AND NOT (h.kind = 3 AND later.kind = 4))"
           " FROM history h ";
}

void ChangeColumns(const Query& query, KeptChange* change, bool withBefore = true)
{
    change->number = query.Int(0);
    change->when = query.Int(1);
    change->who = ColumnText(query, 2);
    change->kind = static_cast<WORD>(query.Int(3));
    change->row = query.Int(4);
    for (int i = 0; i < 3; ++i)
        change->shown[i] = ColumnText(query, 5 + i);
    change->hadBefore = withBefore && query.Int(8) == 1;
    change->current = query.Int(16) == 1;
    if (!change->hadBefore)
        return;
    StoredRow& before = change->before;
    before.SetMark(query.Int(9));
    if (query.Bytes(10) != sizeof before.record)
        Fail(DIRSTORE_DAMAGED);
    memcpy(&before.record, query.Blob(10), sizeof before.record);
    for (int i = 0; i < 4; ++i)
        before.keys[i] = ColumnText(query, 11 + i);
    before.checksummed = !query.IsNull(15);
    before.checksum = static_cast<uint32_t>(query.Int(15));
}

}  // namespace

bool FileStore::Keep(WORD kind, int64_t row, const RecordKeys* shown)
{
    auto bindShown = [&](Query& query) {
        query.Bind(1, now_).Bind(2, Who().data(), Who().size()).Bind(3, kind).Bind(7, row);
        if (shown) {
            query.Bind(4, shown->recordId.data(), shown->recordId.size())
                .Bind(5, shown->lastName.data(), shown->lastName.size())
                .Bind(6, shown->firstName.data(), shown->firstName.size());
        }
    };
    if (!KeepingHistory())
        return row != 0;
    ++kept_;
    {
        Query before(Sql(std::string(kKeepRow) +
                         " SELECT ?1, ?2, ?3, id, coalesce(?4, record_id), coalesce(?5, last_name),"
                         " coalesce(?6, first_name), 1, marked, record_id, last_name, first_name, company, record,"
                         " checksum, record_id_check, name_check, company_check FROM entries WHERE id = ?7"));
        if (row) {
            bindShown(before);
            before.Run();
            if (sqlite3_changes(db_.Get()) == 1)
                return true;
        }
    }
    Query none(Sql("INSERT INTO history(at, who, kind, entry_row, shown_id, shown_last, shown_first, had_before)"
                   " VALUES(?1, ?2, ?3, ?7, coalesce(?4, ''), coalesce(?5, ''), coalesce(?6, ''), 0)"));
    bindShown(none);
    none.Run();
    return false;
}

// In the order of their numbers, which is the order they were made in: the oldest go first,
// once older than the kept days and beyond the last ones always kept.
void FileStore::ForgetOldChanges()
{
    HistoryKept kept = Kept();
    int64_t newest = 0;
    {
        Query last(Sql("SELECT coalesce(max(number), 0) FROM history"));
        last.Step();
        newest = last.Int(0);
    }
    int64_t through = 0, latest = 0;
    {
        Query oldest(Sql("SELECT number, at FROM history ORDER BY number LIMIT ?1"));
        oldest.Bind(1, static_cast<int64_t>(kept_ + 8));
        while (oldest.Step()) {
            int64_t number = oldest.Int(0), at = oldest.Int(1);
            if (number > newest - kChangesAlwaysKept || at >= now_ - int64_t(kept.days) * kMillisecondsPerDay)
                break;
            through = number;
            latest = std::max(latest, at);
        }
    }
    if (!through)
        return;
    Query forget(Sql("DELETE FROM history WHERE number <= ?1"));
    forget.Bind(1, through).Run();
    Query since(Sql("UPDATE history_kept SET since = max(since, ?1)"));
    since.Bind(1, latest).Run();
}

void FileStore::History(const HistoryQuery& query, const ChangeVisitor& visit)
{
    if (version_ < 5)
        return;
    std::string sql = ChangeSelect(query.withBefore);
    sql += "WHERE (?1 IS NULL OR h.shown_id = ?1 OR h.record_id = ?1) AND h.at >= ?2 AND (?3 = 0 OR (?3 >> h.kind) & 1)"
           " ORDER BY h.number DESC";
    WholeFileMapping mapping(db_);
    Query changes(Sql(sql));
    if (query.recordId)
        changes.Bind(1, query.recordId->data(), query.recordId->size());
    changes.Bind(2, query.since).Bind(3, static_cast<int64_t>(query.kinds));
    while (changes.Step()) {
        KeptChange change;
        ChangeColumns(changes, &change, query.withBefore);
        visit(change);
    }
}

bool FileStore::ReadChange(int64_t number, KeptChange* change)
{
    if (version_ < 5)
        return false;
    Query read(Sql(ChangeSelect(true) + "WHERE h.number = ?1"));
    read.Bind(1, number);
    if (!read.Step())
        return false;
    ChangeColumns(read, change);
    return true;
}

HistoryKept FileStore::Kept()
{
    if (version_ < 5)
        return {kDefaultKeptDays, INT64_MAX};
    Query kept(Sql("SELECT days, since FROM history_kept"));
    if (!kept.Step())
        Fail(DIRSTORE_DAMAGED);
    return {static_cast<uint32_t>(kept.Int(0)), kept.Int(1)};
}

void FileStore::SetKeptDays(uint32_t days)
{
    Query set(Sql("UPDATE history_kept SET days = ?1"));
    set.Bind(1, days).Run();
}

// A row a pack removed comes back under its own id, in its old place: the record of removed
// rows forgets it, so that other programs see it as changed.
int64_t FileStore::RestoreRow(int64_t row, const PhoneBookRecord& record)
{
    int64_t written = PutRow(row, record, PHONEBOOK_HISTORY_RESTORED);
    Query told(Sql("DELETE FROM removed_rows WHERE id = ?1"));
    told.Bind(1, row).Run();
    return written;
}

size_t FileStore::RestoreBookAt(int64_t when, size_t most, std::vector<int64_t>* restored)
{
    // Every row of the history is read, wherever it lies in the file: through a mapping of
    // all of it where the address space allows. The pages written are held until the commit
    // in a cache big enough that the journal is not synced at every spill.
    WholeFileMapping mapping(db_, kLargeMapping);
    db_.Execute(sizeof(void*) == 8 ? "PRAGMA cache_size = -262144" : "PRAGMA cache_size = -65536");
    largeCache_ = true;
    // What each row changed after the moment was then: its first change since keeps it. A
    // failed restore's table goes with its transaction's rollback.
    {
        Query target(Sql("CREATE TEMP TABLE restoring AS SELECT h.*, 0 AS records_only FROM history h"
                         " JOIN (SELECT min(number) AS first FROM history WHERE at > ?1 GROUP BY entry_row) f ON h.number = f.first"
                         " LEFT JOIN entries e ON e.id = h.entry_row"
                         " WHERE (h.had_before = 0 AND e.id IS NOT NULL) OR (h.had_before = 1 AND (e.id IS NULL"
                         " OR e.marked IS NOT h.marked OR e.record IS NOT h.record))"));
        target.Bind(1, when).Run();
    }
    size_t count = 0;
    {
        Query rows(Sql("SELECT count(*) FROM temp.restoring"));
        rows.Step();
        count = static_cast<size_t>(rows.Int(0));
    }
    if (count > most || count == 0) {
        db_.Execute("DROP TABLE temp.restoring");
        return count;
    }
    {
        Query keep(Sql(std::string(kKeepRow) +
                       " SELECT ?1, ?2, ?3, t.entry_row, CASE WHEN t.had_before THEN t.record_id ELSE e.record_id END,"
                       " CASE WHEN t.had_before THEN t.last_name ELSE e.last_name END,"
                       " CASE WHEN t.had_before THEN t.first_name ELSE e.first_name END, e.id IS NOT NULL, e.marked,"
                       " e.record_id, e.last_name, e.first_name, e.company, e.record, e.checksum, e.record_id_check,"
                       " e.name_check, e.company_check"
                       " FROM temp.restoring t LEFT JOIN entries e ON e.id = t.entry_row ORDER BY t.entry_row"));
        keep.Bind(1, now_).Bind(2, Who().data(), Who().size()).Bind(3, PHONEBOOK_HISTORY_RESTORED).Run();
        kept_ += count;
    }
    {
        Query told(Sql("INSERT INTO removed_rows(id, revision) SELECT entry_row, ?1 FROM temp.restoring WHERE had_before = 0"));
        told.Bind(1, committing_).Run();
    }
    db_.Execute("DELETE FROM entries WHERE id IN (SELECT entry_row FROM temp.restoring WHERE had_before = 0);"
                "DELETE FROM removed_rows WHERE id IN (SELECT entry_row FROM temp.restoring WHERE had_before = 1)");
    // A row whose keys and mark are as they were then gets its record back alone, so that
    // its indexes are not touched; any other is written whole, or made again.
    db_.Execute("UPDATE temp.restoring SET records_only = 1 WHERE had_before = 1 AND EXISTS (SELECT 1 FROM entries e"
                " WHERE e.id = entry_row AND e.marked IS restoring.marked AND e.record_id IS restoring.record_id"
                " AND e.last_name IS restoring.last_name AND e.first_name IS restoring.first_name"
                " AND e.company IS restoring.company)");
    {
        Query record(Sql("UPDATE entries SET record = t.record, checksum = t.checksum, changed = ?1 FROM temp.restoring t"
                         " WHERE t.entry_row = entries.id AND t.records_only = 1"));
        record.Bind(1, committing_).Run();
    }
    {
        Query put(Sql("INSERT INTO entries(id, marked, record_id, last_name, first_name, company, record, checksum,"
                      " changed, record_id_check, name_check, company_check)"
                      " SELECT entry_row, marked, record_id, last_name, first_name, company, record, checksum, ?1,"
                      " record_id_check, name_check, company_check FROM temp.restoring"
                      " WHERE had_before = 1 AND records_only = 0"
                      " ON CONFLICT(id) DO UPDATE SET marked = excluded.marked, record_id = excluded.record_id,"
                      " last_name = excluded.last_name, first_name = excluded.first_name, company = excluded.company,"
                      " record = excluded.record, checksum = excluded.checksum, changed = excluded.changed,"
                      " record_id_check = excluded.record_id_check, name_check = excluded.name_check,"
                      " company_check = excluded.company_check"));
        put.Bind(1, committing_).Run();
    }
    {
        Query rows(Sql("SELECT entry_row FROM temp.restoring WHERE had_before = 1 ORDER BY entry_row"));
        while (rows.Step())
            restored->push_back(rows.Int(0));
    }
    db_.Execute("DROP TABLE temp.restoring");
    return count;
}

}  // namespace dirstore
