// A server phone book's rows: the orders, listings, reads and writes of entries.
#include <algorithm>
#include <cstring>

#include "dirstore.h"
#include "core/record_keys.h"
#include "server/server_schema.h"
#include "server/server_store.h"

namespace dirstore {

using namespace server_schema;

std::vector<int64_t> ServerStore::Rows(Order order)
{
    std::vector<int64_t> rows;
    OdbcStatement& query =
        Sql(std::string("SELECT id FROM phone_book_entries ORDER BY ") + (order == Order::Physical ? "id" : TagOf(order).orderBy))
            .Execute();
    while (query.Fetch())
        rows.push_back(query.Int(1));
    query.Close();
    return rows;
}

size_t ServerStore::RowCount()
{
    OdbcStatement& query = Sql("SELECT count(*) FROM phone_book_entries").Execute();
    size_t count = query.Fetch() ? static_cast<size_t>(query.Int(1)) : 0;
    query.Close();
    return count;
}

void ServerStore::List(Order order, Field first, Field second, BufferedListing& listing)
{
    Field fields[2] = {first, second};
    std::string sql = "SELECT id, marked";
    for (Field field : fields)
        sql += std::string(", ") + (field == Field::None ? "NULL" : kColumns[static_cast<size_t>(field)]);
    sql += std::string(" FROM phone_book_entries ORDER BY ") + (order == Order::Physical ? "id" : TagOf(order).orderBy);
    OdbcStatement& query = Sql(sql).Execute();
    KeyColumn texts[2];
    while (query.Fetch()) {
        int64_t rowid = query.Int(1);
        int64_t mark = query.Int(2);
        for (SQLUSMALLINT i = 0; i < 2; ++i) {
            texts[i].length = fields[i] == Field::None ? -1 : query.Bytes(3 + i, texts[i].bytes, sizeof texts[i].bytes);
            texts[i].length = std::min<SQLLEN>(texts[i].length, sizeof texts[i].bytes);
        }
        // The records stay on the server: the listing is checked against the orders.
        listing.Add(rowid, mark, texts[0].length < 0 ? nullptr : texts[0].bytes, std::max<SQLLEN>(texts[0].length, 0),
                    texts[1].length < 0 ? nullptr : texts[1].bytes, std::max<SQLLEN>(texts[1].length, 0), nullptr);
    }
    query.Close();
}

namespace {

// What ReadRow and ScanRows read of a row, from the first column on; false when its record
// is cut (its keys and mark are read all the same).
const char kRowColumns[] = "SELECT record, checksum, record_id, last_name, first_name, company, marked, id";

bool RowColumns(OdbcStatement& query, StoredRow* stored)
{
    bool whole = query.Bytes(1, &stored->record, sizeof stored->record) == static_cast<SQLLEN>(sizeof stored->record);
    stored->checksummed = true;
    stored->checksum = static_cast<uint32_t>(query.Int(2));
    for (SQLUSMALLINT i = 0; i < 4; ++i)
        stored->keys[i] = KeyAt(query, 3 + i);
    stored->SetMark(query.Int(7));
    return whole;
}

}  // namespace

bool ServerStore::ReadRow(int64_t row, StoredRow* stored)
{
    OdbcStatement& query = Sql(std::string(kRowColumns) + " FROM phone_book_entries WHERE id = ?").Bind(row).Execute();
    if (!query.Fetch()) {
        query.Close();
        return false;
    }
    bool whole = RowColumns(query, stored);
    query.Close();
    if (!whole)
        Fail(DIRSTORE_DAMAGED);
    return true;
}

// The driver takes a whole result at once, so the rows come a page at a time, each page
// after the last row of the one before, all in the transaction's one view of the table.
// A few dozen rows in one round trip: a binary search over a big book asks for its probes
// so. Slots left over name no row.
void ServerStore::ReadRows(const std::vector<int64_t>& rows, const RowVisitor& visit)
{
    const size_t kSlots = RowsPerRequest();
    std::string sql = std::string(kRowColumns) + " FROM phone_book_entries WHERE id IN (?";
    for (size_t i = 1; i < kSlots; ++i)
        sql += ", ?";
    sql += ")";
    for (size_t start = 0; start < rows.size(); start += kSlots) {
        struct Read {
            int64_t row;
            StoredRow stored;
            WORD status;
        };
        std::vector<Read> read;
        OdbcStatement& query = Sql(sql);
        for (size_t i = 0; i < kSlots; ++i)
            query.Bind(start + i < rows.size() ? rows[start + i] : 0);
        query.Execute();
        while (query.Fetch()) {
            read.emplace_back();
            read.back().status = RowColumns(query, &read.back().stored) ? DIRSTORE_OK : DIRSTORE_DAMAGED;
            read.back().row = query.Int(8);
        }
        query.Close();
        // The visitor may fail: the statement is closed by then.
        for (Read& one : read)
            visit(one.row, one.stored, one.status);
    }
}

void ServerStore::ScanRows(int64_t after, size_t most, const RowVisitor& visit)
{
    // In pages, so that the driver never holds a whole table's result.
    const size_t kPage = 1000;
    OdbcStatement& query =
        Sql(std::string(kRowColumns) + " FROM phone_book_entries WHERE id > ? ORDER BY id LIMIT ?");
    StoredRow stored;
    for (size_t given = 0;;) {
        size_t page = most ? std::min(kPage, most - given) : kPage;
        if (page == 0)
            return;
        query.Bind(after).Bind(static_cast<int64_t>(page)).Execute();
        size_t got = 0;
        for (; query.Fetch(); ++got) {
            WORD status = RowColumns(query, &stored) ? DIRSTORE_OK : DIRSTORE_DAMAGED;
            after = query.Int(8);
            visit(after, stored, status);
        }
        query.Close();
        given += got;
        if (got < page)
            return;
    }
}

int64_t ServerStore::FindRow(std::string_view recordId)
{
    // The lowered key lets the record ID tag narrow the search; the exact key matches.
    std::string lowered = TagOrderKey(recordId);
    OdbcStatement& query = Sql("SELECT id FROM phone_book_entries WHERE record_id_order = ? AND record_id = ?"
                               " AND marked = 0 ORDER BY id LIMIT 1")
                               .Bind(lowered.data(), lowered.size())
                               .Bind(recordId.data(), recordId.size())
                               .Execute();
    int64_t rowid = query.Fetch() ? query.Int(1) : 0;
    query.Close();
    return rowid;
}

int64_t ServerStore::WriteRow(int64_t row, const PhoneBookRecord& record)
{
    return row ? UpdateRow(row, record, PHONEBOOK_HISTORY_CHANGED) : InsertRow(record, PHONEBOOK_HISTORY_ADDED, 0);
}

namespace {

const char kWrittenColumns[] =
    "record_id, last_name, first_name, company, record_id_order, last_name_order, first_name_order, company_order,"
    " record, checksum";

// Binds the record's keys, their orders, the record and its checksum, in kWrittenColumns' order.
void BindWritten(OdbcStatement& query, const PhoneBookRecord& record, const RecordKeys& keys, const std::string (&orders)[4])
{
    query.Bind(keys.recordId.data(), keys.recordId.size())
        .Bind(keys.lastName.data(), keys.lastName.size())
        .Bind(keys.firstName.data(), keys.firstName.size())
        .Bind(keys.company.data(), keys.company.size());
    for (const std::string& order : orders)
        query.Bind(order.data(), order.size());
    query.Bind(&record, sizeof record).Bind(static_cast<int64_t>(RecordChecksum(&record, sizeof record)));
}

void BindShown(OdbcStatement& query, const RecordKeys& keys)
{
    query.Bind(keys.recordId.data(), keys.recordId.size())
        .Bind(keys.lastName.data(), keys.lastName.size())
        .Bind(keys.firstName.data(), keys.firstName.size());
}

}  // namespace

// The keys and the checksum go in the same statement as the record they come from, and the
// row as it was into the history.
int64_t ServerStore::UpdateRow(int64_t row, const PhoneBookRecord& record, WORD kind)
{
    RecordKeys keys = KeysOf(record);
    std::string orders[] = {TagOrderKey(keys.recordId), TagOrderKey(keys.lastName), TagOrderKey(keys.firstName),
                            TagOrderKey(keys.company)};
    // An UPDATE that finds nothing has no result to read: the WITH gives one all the same.
    OdbcStatement& query =
        Sql("WITH " + (KeepsHistory() ? KeepingRow(kind, true) + ", " : std::string()) +
            "written AS (UPDATE phone_book_entries SET marked = 0, (" + kWrittenColumns +
            ") = (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" + ChangedColumn(", changed = ?") +
            " WHERE id = ? RETURNING id) SELECT coalesce(max(id), 0) FROM written");
    if (KeepsHistory()) {
        BindShown(query, keys);
        query.Bind(row);
        ++kept_;
    }
    BindWritten(query, record, keys, orders);
    if (TellsChanges())
        query.Bind(committing_);
    query.Bind(row).Execute();
    int64_t written = query.Fetch() ? query.Int(1) : 0;
    query.Close();
    return written;
}

int64_t ServerStore::InsertRow(const PhoneBookRecord& record, WORD kind, int64_t row)
{
    RecordKeys keys = KeysOf(record);
    std::string orders[] = {TagOrderKey(keys.recordId), TagOrderKey(keys.lastName), TagOrderKey(keys.firstName),
                            TagOrderKey(keys.company)};
    std::string insert = std::string("INSERT INTO phone_book_entries (") + (row ? "id, " : "") + kWrittenColumns +
                         ChangedColumn(", changed") + (row ? ") OVERRIDING SYSTEM VALUE VALUES (?, " : ") VALUES (") +
                         "?, ?, ?, ?, ?, ?, ?, ?, ?, ?" + ChangedColumn(", ?") + ") RETURNING id";
    OdbcStatement& query =
        Sql(KeepsHistory() ? "WITH written AS (" + insert + "), kept AS (" + kKeepColumns + " SELECT " + kKeptAt + ", " +
                                 kKeptBy + ", " + std::to_string(kind) + ", id, ?, ?, ?, 0 FROM written)"
                                 " SELECT id FROM written"
                           : insert);
    if (row)
        query.Bind(row);
    BindWritten(query, record, keys, orders);
    if (TellsChanges())
        query.Bind(committing_);
    if (KeepsHistory()) {
        BindShown(query, keys);
        ++kept_;
    }
    query.Execute();
    int64_t written = query.Fetch() ? query.Int(1) : 0;
    query.Close();
    return written;
}

bool ServerStore::MarkRow(int64_t row)
{
    OdbcStatement& query = Sql("WITH " + (KeepsHistory() ? KeepingRow(PHONEBOOK_HISTORY_DELETED, false) + ", " : std::string()) +
                               "marked AS (UPDATE phone_book_entries SET marked = 1" + ChangedColumn(", changed = ?") +
                               " WHERE id = ? RETURNING id) SELECT count(*) FROM marked");
    if (KeepsHistory()) {
        query.Bind(row);
        ++kept_;
    }
    if (TellsChanges())
        query.Bind(committing_);
    query.Bind(row).Execute();
    bool changed = query.Fetch() && query.Int(1) == 1;
    query.Close();
    return changed;
}

std::vector<int64_t> ServerStore::MarkedRows()
{
    std::vector<int64_t> marked;
    OdbcStatement& query = Sql("SELECT id FROM phone_book_entries WHERE marked <> 0 ORDER BY id").Execute();
    while (query.Fetch())
        marked.push_back(query.Int(1));
    query.Close();
    return marked;
}

}  // namespace dirstore
