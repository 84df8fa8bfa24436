// A server phone book's history: each change kept, in the statement that makes it, with the
// row as it was, who made it and when; listed, read back, let go of when old, and a row or
// the whole book put back from it, the whole book on the server itself.
#include <algorithm>
#include <cstring>
#include <deque>

#include "dirstore.h"
#include "core/record_keys.h"
#include "server/server_schema.h"
#include "server/server_store.h"

namespace dirstore {

using namespace server_schema;

namespace server_schema {

const char kKeptAt[] = "CAST(extract(epoch FROM transaction_timestamp()) * 1000 AS bigint)";
const char kKeptBy[] = "current_user || '@' || coalesce(host(inet_client_addr()), 'local')";
const char kKeepColumns[] =
    "INSERT INTO phone_book_history (at, who, kind, entry_row, shown_id, shown_last, shown_first, had_before)";

}  // namespace server_schema

namespace {

// A row's columns as the history keeps them, after had_before.
const char kRowCopy[] =
    "marked, record_id, last_name, first_name, company, record_id_order, last_name_order, first_name_order,"
    " company_order, record, checksum";

// The start of an INSERT of a kept change with the row as it was: at, who, kind, the row, the
// three shown keys, 1, then kRowCopy.
std::string KeepRow()
{
    return std::string("INSERT INTO phone_book_history (at, who, kind, entry_row, shown_id, shown_last, shown_first,"
                       " had_before, ") +
           kRowCopy + ")";
}

// The columns a kept change is read with, from phone_book_history h; without the record
// before it, a listing reads the history's small columns alone.
std::string ChangeSelect(bool withBefore)
{
    return std::string("SELECT h.number, h.at, convert_to(h.who, 'UTF8'), h.kind, h.entry_row, h.shown_id, h.shown_last,"
                       " h.shown_first, h.had_before, h.marked, ") +
           (withBefore ? "h.record" : "NULL") +
           ", h.record_id, h.last_name, h.first_name, h.company, h.checksum,"
           // Still standing: no later change of the row, but the pack's removal of what it deleted.
           " CAST(NOT EXISTS (SELECT 1 FROM phone_book_history later WHERE later.entry_row = h.entry_row"
           " AND later.number > h.number AND NOT (h.kind = 3 AND later.kind = 4)) AS integer)"
           " FROM phone_book_history h ";
}

std::string TextAt(OdbcStatement& query, SQLUSMALLINT column)
{
    char bytes[256];
    SQLLEN length = query.Bytes(column, bytes, sizeof bytes);
    return std::string(bytes, static_cast<size_t>(std::min<SQLLEN>(std::max<SQLLEN>(length, 0), sizeof bytes)));
}

void ChangeColumns(OdbcStatement& query, KeptChange* change, bool withBefore = true)
{
    change->number = query.Int(1);
    change->when = query.Int(2);
    change->who = TextAt(query, 3);
    change->kind = static_cast<WORD>(query.Int(4));
    change->row = query.Int(5);
    for (SQLUSMALLINT i = 0; i < 3; ++i)
        change->shown[i] = KeyAt(query, 6 + i);
    change->hadBefore = withBefore && query.Int(9) == 1;
    StoredRow& before = change->before;
    if (change->hadBefore) {
        before.SetMark(query.Int(10));
        if (query.Bytes(11, &before.record, sizeof before.record) != static_cast<SQLLEN>(sizeof before.record))
            Fail(DIRSTORE_DAMAGED);
        for (SQLUSMALLINT i = 0; i < 4; ++i)
            before.keys[i] = KeyAt(query, 12 + i);
        before.checksummed = true;
        before.checksum = static_cast<uint32_t>(query.Int(16));
    }
    change->current = query.Int(17) == 1;
}

// The kinds of a mask, as an SQL list of this store's own numbers.
std::string KindList(uint32_t kinds)
{
    std::string list;
    for (int kind = PHONEBOOK_HISTORY_ADDED; kind <= PHONEBOOK_HISTORY_RESTORED; ++kind) {
        if (kinds & PHONEBOOK_HISTORY_KIND(kind))
            list += (list.empty() ? "" : ", ") + std::to_string(kind);
    }
    return list.empty() ? "0" : list;
}

}  // namespace

std::string ServerStore::KeepingRow(WORD kind, bool shownBound) const
{
    return "kept AS (" + KeepRow() + " SELECT " + kKeptAt + ", " + kKeptBy + ", " + std::to_string(kind) + ", id, " +
           (shownBound ? "?, ?, ?" : "record_id, last_name, first_name") + ", 1, " + kRowCopy +
           " FROM phone_book_entries WHERE id = ?)";
}

// The oldest first, once older than the kept days and beyond the last ones always kept; the
// moment from which on every change is kept follows the latest let go. Its parameters: how
// many at most, how many are always kept, and a day's milliseconds.
std::string ServerStore::ForgottenChanges()
{
    return std::string("oldest AS (SELECT number FROM phone_book_history ORDER BY number LIMIT ?),"
                       " forgotten AS (DELETE FROM phone_book_history WHERE number IN (SELECT number FROM oldest)"
                       " AND number <= (SELECT max(number) FROM phone_book_history) - ? AND at < ") +
           kKeptAt + " - (SELECT history_days FROM phone_book) * ? RETURNING at)";
}

void ServerStore::History(const HistoryQuery& query, const ChangeVisitor& visit)
{
    if (!KeepsHistory())
        return;
    std::string sql = ChangeSelect(query.withBefore) + "WHERE h.at >= ?";
    if (query.recordId)
        sql += " AND (h.shown_id = ? OR h.record_id = ?)";
    if (query.kinds)
        sql += " AND h.kind IN (" + KindList(query.kinds) + ")";
    sql += " ORDER BY h.number DESC";
    OdbcStatement& changes = Sql(sql).Bind(query.since);
    if (query.recordId)
        changes.Bind(query.recordId->data(), query.recordId->size()).Bind(query.recordId->data(), query.recordId->size());
    changes.Execute();
    std::deque<KeptChange> read;
    while (changes.Fetch()) {
        read.emplace_back();
        ChangeColumns(changes, &read.back(), query.withBefore);
    }
    changes.Close();
    for (KeptChange& change : read)
        visit(change);
}

bool ServerStore::ReadChange(int64_t number, KeptChange* change)
{
    if (!KeepsHistory())
        return false;
    OdbcStatement& read = Sql(ChangeSelect(true) + "WHERE h.number = ?").Bind(number).Execute();
    bool found = read.Fetch();
    if (found)
        ChangeColumns(read, change);
    read.Close();
    return found;
}

HistoryKept ServerStore::Kept()
{
    if (!KeepsHistory())
        return {kDefaultKeptDays, INT64_MAX};
    OdbcStatement& kept = Sql("SELECT history_days, history_since FROM phone_book").Execute();
    if (!kept.Fetch()) {
        kept.Close();
        Fail(DIRSTORE_DAMAGED);
    }
    HistoryKept found{static_cast<uint32_t>(kept.Int(1)), kept.Int(2)};
    kept.Close();
    return found;
}

void ServerStore::SetKeptDays(uint32_t days)
{
    if (!KeepsHistory())
        Fail(DIRSTORE_HISTORY_TOO_SHORT);
    Sql("UPDATE phone_book SET history_days = ?").Bind(days).Execute().Close();
}

// A row a pack removed comes back under its own id, in its old place: the record of removed
// rows forgets it, so that other programs see it as changed.
int64_t ServerStore::RestoreRow(int64_t row, const PhoneBookRecord& record)
{
    if (!KeepsHistory())
        Fail(DIRSTORE_HISTORY_TOO_SHORT);
    int64_t written = UpdateRow(row, record, PHONEBOOK_HISTORY_RESTORED);
    if (!written) {
        written = InsertRow(record, PHONEBOOK_HISTORY_RESTORED, row);
        Sql("DELETE FROM phone_book_removed WHERE id = ?").Bind(row).Execute().Close();
    }
    return written;
}

size_t ServerStore::RestoreBookAt(int64_t when, size_t most, std::vector<int64_t>* restored)
{
    if (!KeepsHistory())
        Fail(DIRSTORE_HISTORY_TOO_SHORT);
    // What each row changed after the moment was then: its first change since keeps it. The
    // table goes with the transaction, committed or rolled back.
    Sql("CREATE TEMPORARY TABLE phone_book_restoring ON COMMIT DROP AS SELECT h.* FROM phone_book_history h"
        " JOIN (SELECT min(number) AS first FROM phone_book_history WHERE at > ? GROUP BY entry_row) f"
        " ON h.number = f.first LEFT JOIN phone_book_entries e ON e.id = h.entry_row"
        " WHERE (h.had_before = 0 AND e.id IS NOT NULL) OR (h.had_before = 1 AND (e.id IS NULL"
        " OR e.marked IS DISTINCT FROM h.marked OR e.record IS DISTINCT FROM h.record))")
        .Bind(when)
        .Execute()
        .Close();
    OdbcStatement& counted = Sql("SELECT count(*) FROM phone_book_restoring").Execute();
    size_t count = counted.Fetch() ? static_cast<size_t>(counted.Int(1)) : 0;
    counted.Close();
    if (count > most || count == 0)
        return count;
    db_->Execute(KeepRow() + " SELECT " + kKeptAt + ", " + kKeptBy + ", " + std::to_string(PHONEBOOK_HISTORY_RESTORED) +
                 ", t.entry_row, CASE WHEN t.had_before = 1 THEN t.record_id ELSE e.record_id END,"
                 " CASE WHEN t.had_before = 1 THEN t.last_name ELSE e.last_name END,"
                 " CASE WHEN t.had_before = 1 THEN t.first_name ELSE e.first_name END,"
                 " CASE WHEN e.id IS NULL THEN 0 ELSE 1 END, e.marked, e.record_id, e.last_name, e.first_name, e.company,"
                 " e.record_id_order, e.last_name_order, e.first_name_order, e.company_order, e.record, e.checksum"
                 " FROM phone_book_restoring t LEFT JOIN phone_book_entries e ON e.id = t.entry_row ORDER BY t.entry_row");
    Sql("WITH gone AS (DELETE FROM phone_book_entries WHERE id IN"
        " (SELECT entry_row FROM phone_book_restoring WHERE had_before = 0) RETURNING id)"
        " INSERT INTO phone_book_removed (id, revision) SELECT id, ? FROM gone")
        .Bind(committing_)
        .Execute()
        .Close();
    db_->Execute("DELETE FROM phone_book_removed WHERE id IN (SELECT entry_row FROM phone_book_restoring WHERE had_before = 1)");
    Sql(std::string("INSERT INTO phone_book_entries (id, ") + kRowCopy +
        ", changed) OVERRIDING SYSTEM VALUE SELECT entry_row, " + kRowCopy +
        ", ? FROM phone_book_restoring WHERE had_before = 1 ON CONFLICT (id) DO UPDATE SET"
        " (" + kRowCopy + ", changed) = (excluded.marked, excluded.record_id, excluded.last_name, excluded.first_name,"
        " excluded.company, excluded.record_id_order, excluded.last_name_order, excluded.first_name_order,"
        " excluded.company_order, excluded.record, excluded.checksum, excluded.changed)")
        .Bind(committing_)
        .Execute()
        .Close();
    OdbcStatement& rows = Sql("SELECT entry_row FROM phone_book_restoring WHERE had_before = 1 ORDER BY entry_row").Execute();
    while (rows.Fetch())
        restored->push_back(rows.Int(1));
    rows.Close();
    return count;
}

}  // namespace dirstore
