// The file backend's rows: the orders, listings, reads and writes of entries.
//
// A row's id is its entry's physical rank: appends get a larger rowid than any before,
// and packing only deletes rows, so it never has to rewrite the entries after a gap.
#include <algorithm>
#include <cstring>

#include "dirstore.h"
#include "file/file_schema.h"
#include "file/file_store.h"
#include "core/record_keys.h"

namespace dirstore {

using namespace file_schema;

std::vector<int64_t> FileStore::Rows(Order order)
{
    std::vector<int64_t> rows;
    if (order == Order::Physical) {
        // Two walks of the narrow index on the mark, each in rowid order, merged.
        std::vector<int64_t> byMark[2];
        for (int marked = 0; marked < 2; ++marked) {
            Query query(Sql("SELECT id FROM entries WHERE marked = ?1 ORDER BY id"));
            query.Bind(1, marked);
            while (query.Step())
                byMark[marked].push_back(query.Int(0));
        }
        rows.resize(byMark[0].size() + byMark[1].size());
        std::merge(byMark[0].begin(), byMark[0].end(), byMark[1].begin(), byMark[1].end(), rows.begin());
        // The index must end where the table does: both ends are found in a few pages.
        Query ends(Sql("SELECT (SELECT min(id) FROM entries), (SELECT max(id) FROM entries)"));
        ends.Step();
        bool agree = rows.empty() ? ends.IsNull(0) : !ends.IsNull(0) && ends.Int(0) == rows.front() && ends.Int(1) == rows.back();
        if (!agree)
            Fail(DIRSTORE_DAMAGED);
    } else {
        Query query(Sql(std::string("SELECT id FROM entries ORDER BY ") + TagOf(order).orderBy));
        while (query.Step())
            rows.push_back(query.Int(0));
    }
    return rows;
}

size_t FileStore::RowCount()
{
    WholeFileMapping mapping(db_);
    Query query(Sql("SELECT count(*) FROM entries NOT INDEXED"));
    query.Step();
    return static_cast<size_t>(query.Int(0));
}

namespace {

// The key columns each tag's index holds, in the order of RecordKeys.
const char* const kTagKeyColumns[][2] = {{"record_id", nullptr}, {"last_name", "first_name"}, {"company", nullptr}};

std::string_view ColumnView(const Query& query, int column)
{
    const char* text = query.Text(column);
    return text ? std::string_view(text, static_cast<size_t>(query.Bytes(column))) : std::string_view();
}

}  // namespace

// The physical order walks the table, with each row's record where a checksum vouches for
// its keys; a tag's order walks its index alone, with the keys it holds and the marks from
// the index on the mark, so that no record is looked up row by row.
void FileStore::List(Order order, Field first, Field second, BufferedListing& listing)
{
    std::string sql = order == Order::Physical ? "SELECT id, marked" : "SELECT id, 0";
    for (Field field : {first, second})
        sql += std::string(", ") + (field == Field::None ? "NULL" : kColumns[static_cast<size_t>(field)]);
    if (order == Order::Physical) {
        sql += version_ >= 2 ? ", CASE WHEN checksum IS NULL THEN NULL ELSE record END" : ", NULL";
        sql += " FROM entries ORDER BY id";
    } else {
        // Every line is verified: by the check of its keys the index holds beside them, or,
        // for a row with none (written by something else than this store) or fields the
        // index does not hold, by the row's record, which SQLite then reads for that row
        // alone.
        size_t tag = static_cast<size_t>(order) - 1;
        const char* const* keys = kTagKeyColumns[tag];
        // A book of an older format, until its first change, is listed as it was: its order
        // and a few rows sampled, rather than every record read.
        std::string check = version_ >= 4 ? kKeyChecks[tag] : "NULL";
        std::string unchecked = version_ >= 4 ? "CASE WHEN " + check + " IS NULL THEN record END" : "NULL";
        // The index holds the tag's own keys: fields of those, or none, are read from it alone.
        Field ownFirst = order == Order::RecordId ? Field::RecordId : order == Order::Name ? Field::LastName : Field::Company;
        Field ownSecond = order == Order::Name ? Field::FirstName : Field::None;
        bool ownFields = (first == Field::None || first == ownFirst) && (second == Field::None || second == ownSecond);
        sql += ownFields ? ", " + unchecked + ", " : std::string(", record, ");
        sql += std::string(keys[0]) + ", " + (keys[1] ? keys[1] : "NULL") + ", " + check;
        sql += std::string(" FROM entries ") + (HasIndex(TagOf(order).index) ? "INDEXED BY " + std::string(TagOf(order).index) : "") +
               " ORDER BY " + TagOf(order).orderBy;
    }
    std::vector<int64_t> marked = order == Order::Physical ? std::vector<int64_t>() : MarkedRows();
    Query query(Sql(sql));
    while (query.Step()) {
        int64_t rowid = query.Int(0);
        int64_t mark = order == Order::Physical ? query.Int(1) : std::binary_search(marked.begin(), marked.end(), rowid);
        const PhoneBookRecord* record = nullptr;
        RecordKeys keys;
        if (order != Order::Physical) {
            std::string_view a = ColumnView(query, 5), b = ColumnView(query, 6);
            keys = order == Order::RecordId ? RecordKeys{a, {}, {}, {}}
                   : order == Order::Name   ? RecordKeys{{}, a, b, {}}
                                            : RecordKeys{{}, {}, {}, a};
            if (!query.IsNull(7) && static_cast<uint32_t>(query.Int(7)) != KeyCheck(rowid, a, b))
                Fail(DIRSTORE_DAMAGED);
        }
        if (!query.IsNull(4)) {
            if (query.Bytes(4) != sizeof(PhoneBookRecord))
                Fail(DIRSTORE_DAMAGED);
            record = static_cast<const PhoneBookRecord*>(query.Blob(4));
        }
        listing.Add(rowid, mark, query.Text(2), query.Bytes(2), query.Text(3), query.Bytes(3), record,
                    order == Order::Physical ? nullptr : &keys);
    }
}

bool FileStore::HasIndex(const char* name)
{
    Query query(Sql("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = ?1"));
    query.Bind(1, name, strlen(name));
    return query.Step() && query.Int(0) > 0;
}

int64_t FileStore::FindRow(std::string_view recordId)
{
    // The case-blind comparison lets the record ID tag narrow the search; the second one
    // is the exact match. "+marked" keeps the planner off the index on the mark.
    Query query(Sql("SELECT id FROM entries WHERE record_id = ?1 COLLATE NOCASE AND record_id = ?1"
                    " AND +marked = 0 ORDER BY id LIMIT 1"));
    query.Bind(1, recordId.data(), recordId.size());
    return query.Step() ? query.Int(0) : 0;
}

std::vector<int64_t> FileStore::MarkedRowsWithId(std::string_view recordId)
{
    std::vector<int64_t> rows;
    Query query(Sql("SELECT id FROM entries WHERE record_id = ?1 COLLATE NOCASE AND record_id = ?1 AND +marked <> 0"));
    query.Bind(1, recordId.data(), recordId.size());
    while (query.Step())
        rows.push_back(query.Int(0));
    return rows;
}

std::vector<int64_t> FileStore::MarkedRows()
{
    std::vector<int64_t> marked;
    Query query(Sql("SELECT id FROM entries WHERE marked = 1 ORDER BY id"));
    while (query.Step())
        marked.push_back(query.Int(0));
    return marked;
}

int64_t FileStore::WriteRow(int64_t row, const PhoneBookRecord& record)
{
    return PutRow(row, record, row ? PHONEBOOK_HISTORY_CHANGED : PHONEBOOK_HISTORY_ADDED);
}

// The keys and the checksum go in the same statement as the record they come from.
int64_t FileStore::PutRow(int64_t row, const PhoneBookRecord& record, WORD kind)
{
    // A new row's id is the one after any row the table or its history ever named, taken
    // first: its keys' checks name it, and no change kept of another entry names it.
    int64_t written = row;
    if (!written) {
        Query next(Sql("SELECT max(coalesce((SELECT max(id) FROM entries), 0), coalesce((SELECT max(entry_row) FROM history), 0))"
                       " + 1"));
        next.Step();
        written = next.Int(0);
    }
    RecordKeys keys = KeysOf(record);
    bool there = Keep(kind, written, &keys) && row;
    {
        Query query(Sql(there ? "UPDATE entries SET marked = 0, record_id = ?1, last_name = ?2, first_name = ?3,"
                                " company = ?4, record = ?5, checksum = ?6, changed = ?7, record_id_check = ?9,"
                                " name_check = ?10, company_check = ?11 WHERE id = ?8"
                              : "INSERT INTO entries(id, marked, record_id, last_name, first_name, company, record,"
                                " checksum, changed, record_id_check, name_check, company_check)"
                                " VALUES(?8, 0, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?9, ?10, ?11)"));
        BindKeysAndChecksum(query, record, 6);
        BindKeyChecks(query, written, keys, 9);
        query.BindBlob(5, &record, sizeof record).Bind(7, committing_).Bind(8, written);
        query.Run();
    }
    return sqlite3_changes(db_.Get()) == 1 ? written : 0;
}

bool FileStore::MarkRow(int64_t row)
{
    Keep(PHONEBOOK_HISTORY_DELETED, row, nullptr);
    {
        Query query(Sql("UPDATE entries SET marked = 1, changed = ?2 WHERE id = ?1"));
        query.Bind(1, row).Bind(2, committing_).Run();
    }
    return sqlite3_changes(db_.Get()) == 1;
}

bool FileStore::HasTag(Order order)
{
    return HasIndex(TagOf(order).index);
}

void FileStore::AddTags()
{
    for (const TagIndex& tag : kTags)
        db_.Execute(tag.create);
}

namespace {

std::string ColumnText(const Query& query, int column)
{
    const char* text = query.Text(column);
    return text ? std::string(text, static_cast<size_t>(query.Bytes(column))) : std::string();
}

}  // namespace

// What ReadRow and ScanRows read of a row, in the columns of RowColumns.
std::string FileStore::RowSql(const char* rest) const
{
    return std::string(version_ >= 2 ? "SELECT record, marked, record_id, last_name, first_name, company, checksum, id"
                                     : "SELECT record, marked, record_id, last_name, first_name, company, NULL, id") +
           " FROM entries " + rest;
}

namespace {

// False when the row's record is cut; its keys and mark are read all the same.
bool RowColumns(const Query& query, StoredRow* stored)
{
    for (int i = 0; i < 4; ++i)
        stored->keys[i] = ColumnText(query, 2 + i);
    stored->SetMark(query.Int(1));
    // Entries written before checksums were kept have none until they are next written.
    stored->checksummed = !query.IsNull(6);
    stored->checksum = static_cast<uint32_t>(query.Int(6));
    if (query.Bytes(0) != sizeof stored->record)
        return false;
    memcpy(&stored->record, query.Blob(0), sizeof stored->record);
    return true;
}

}  // namespace

bool FileStore::ReadRow(int64_t row, StoredRow* stored)
{
    Query query(Sql(RowSql("WHERE id = ?1")));
    query.Bind(1, row);
    if (!query.Step())
        return false;
    if (!RowColumns(query, stored))
        Fail(DIRSTORE_DAMAGED);
    return true;
}

// The table walked once in rowid order, which is its own.
void FileStore::ScanRows(int64_t after, size_t most, const RowVisitor& visit)
{
    WholeFileMapping mapping(db_);
    Query query(Sql(RowSql("WHERE id > ?1 ORDER BY id LIMIT ?2")));
    query.Bind(1, after).Bind(2, most ? static_cast<int64_t>(most) : -1);
    StoredRow stored;
    while (query.Step()) {
        WORD status = RowColumns(query, &stored) ? DIRSTORE_OK : DIRSTORE_DAMAGED;
        visit(query.Int(7), stored, status);
    }
}

// Many rows (a whole book's restore read back) are read in one walk of the table from the
// first of them to the last, through a mapping; a few, each by its id.
void FileStore::ReadRows(const std::vector<int64_t>& rows, const RowVisitor& visit)
{
    const size_t kMany = 1000;
    if (rows.size() < kMany) {
        Backend::ReadRows(rows, visit);
        return;
    }
    std::vector<int64_t> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    WholeFileMapping mapping(db_, kLargeMapping);
    Query query(Sql(RowSql("WHERE id >= ?1 AND id <= ?2 ORDER BY id")));
    query.Bind(1, sorted.front()).Bind(2, sorted.back());
    StoredRow stored;
    while (query.Step()) {
        int64_t row = query.Int(7);
        if (!std::binary_search(sorted.begin(), sorted.end(), row))
            continue;
        WORD status = RowColumns(query, &stored) ? DIRSTORE_OK : DIRSTORE_DAMAGED;
        visit(row, stored, status);
    }
}

void FileStore::CheckIntegrity()
{
    {
        WholeFileMapping mapping(db_);
        Query integrity(Sql("PRAGMA integrity_check"));
        const char* verdict = integrity.Step() ? integrity.Text(0) : nullptr;
        if (!verdict || strcmp(verdict, "ok") != 0)
            Fail(DIRSTORE_DAMAGED);
    }
    CheckFileLength();
}

}  // namespace dirstore
