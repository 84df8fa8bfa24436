// The server backend's tables and rows, over ODBC.
//
// Keys are kept as bytea twice: as the record holds them, and with ASCII letters lowered
// for the tags' order, so that the order is the file store's byte for byte whatever the
// database's collation. Every writer first bumps the revision in phone_book's one row:
// that row's lock puts writers in turn (PostgreSQL queues them first come, first served)
// and the revision tells every other program that positions moved. Reads run in one
// snapshot (repeatable read), writes after the lock (read committed, so that they see
// the commits of the writers before them).
#include "server/server_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "dirstore.h"
#include "messages.h"
#include "core/record_keys.h"

namespace dirstore {
namespace {

struct TagInfo {
    const char* index;
    const char* create;
    const char* orderBy;
};

const TagInfo kTags[] = {
    {"phone_book_tag_record_id",
     "CREATE INDEX IF NOT EXISTS phone_book_tag_record_id ON phone_book_entries (record_id_order, id)",
     "record_id_order, id"},
    {"phone_book_tag_name",
     "CREATE INDEX IF NOT EXISTS phone_book_tag_name ON phone_book_entries (last_name_order, first_name_order, id)",
     "last_name_order, first_name_order, id"},
    {"phone_book_tag_company",
     "CREATE INDEX IF NOT EXISTS phone_book_tag_company ON phone_book_entries (company_order, id)",
     "company_order, id"},
};

const TagInfo& TagOf(Order order)
{
    return kTags[static_cast<size_t>(order) - 1];
}

const char* const kColumns[] = {"record_id", "last_name", "first_name", "company"};

const char* const kCreateTables[] = {
    "CREATE TABLE phone_book (format bigint NOT NULL, revision bigint NOT NULL)",
    "CREATE TABLE phone_book_entries ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " marked smallint NOT NULL DEFAULT 0,"
    " record_id bytea NOT NULL, last_name bytea NOT NULL, first_name bytea NOT NULL, company bytea NOT NULL,"
    " record_id_order bytea NOT NULL, last_name_order bytea NOT NULL, first_name_order bytea NOT NULL,"
    " company_order bytea NOT NULL,"
    " record bytea NOT NULL CHECK (length(record) = 1099),"
    " checksum bigint NOT NULL)",
    "CREATE INDEX phone_book_marked ON phone_book_entries (id) WHERE marked <> 0",
};

// What tells other programs the changes since a revision (format 2): each row's revision
// of its last write or mark, the rows each pack removed, and the revision from which on
// both are complete (a book brought to format 2, or whose record of removed rows was cut).
const char* const kChangeTables[] = {
    "ALTER TABLE phone_book ADD COLUMN changes_told_since bigint NOT NULL DEFAULT 0",
    "ALTER TABLE phone_book_entries ADD COLUMN changed bigint NOT NULL DEFAULT 0",
    "CREATE INDEX phone_book_changed ON phone_book_entries (changed)",
    "CREATE TABLE phone_book_removed (id bigint NOT NULL, revision bigint NOT NULL)",
    "CREATE INDEX phone_book_removed_revision ON phone_book_removed (revision)",
};

// Any fixed number: the lock that lets one program make the tables while others wait.
const int64_t kMakeTablesLock = 0x4D524458;

bool Starts(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

bool Mentions(const std::string& words, const char* what)
{
    return words.find(what) != std::string::npos;
}

// What a failed connection attempt means for the user: a server that is not there, or
// one (or an ODBC set-up: the driver manager's own words, such as a driver that is not
// installed) that turned this program down.
WORD ConnectStatus(const OdbcError& error)
{
    const std::string& words = error.words;
    if (Starts(error.state, "IM") || Starts(error.state, "28") || error.state == "3D000" || error.state == "08004" ||
        Mentions(words, "Driver Manager]") ||
        Mentions(words, "authentication") || Mentions(words, "password") || Mentions(words, "does not exist") ||
        Mentions(words, "no pg_hba.conf entry") || Mentions(words, "Data source name"))
        return DIRSTORE_SERVER_REFUSED;
    return DIRSTORE_SERVER_UNREACHABLE;
}

}  // namespace

std::unique_ptr<ServerStore> ServerStore::Open(const std::string& connection, bool readOnlyAttribute)
{
    auto book = std::make_unique<ServerStore>(connection, readOnlyAttribute);
    for (int attempt = 1;; ++attempt) {
        try {
            book->Validate();
            book->db_->Commit();
            return book;
        } catch (...) {
            book->Abandon(attempt == 1);
        }
    }
}

ServerStore::ServerStore(std::string connection, bool readOnlyAttribute)
    : connection_(std::move(connection)), readOnlyAttribute_(readOnlyAttribute), readOnly_(readOnlyAttribute)
{
}

void ServerStore::Connect()
{
    std::unique_ptr<OdbcConnection> db;
    try {
        db = std::make_unique<OdbcConnection>(connection_, OdbcConnection::kLoginSeconds);
    } catch (const OdbcError& error) {
        // Final: a second attempt at once would only wait as long again.
        NoteDriverWords(error.words);
        Fail(ConnectStatus(error));
    }
    // Another program's lock is waited for as long as the file store waits; no statement
    // runs on without end, and a working server's own limit comes before this program
    // gives up on an answer.
    db->Execute("SET lock_timeout = " + std::to_string(kLockWait));
    db->Execute("SET statement_timeout = " + std::to_string(OdbcConnection::kStatementSeconds * 1000));
    db->SetRepeatableRead();
    db->SetAutocommit(false);
    db_ = std::move(db);
}

// Made in an empty database by the first program that opens it. The programs that find
// no tables take turns under a lock held across transactions, and each looks again in a
// transaction begun once it holds the lock: it sees what the program before it made.
void ServerStore::MakeTables()
{
    db_->Rollback();
    Sql("SELECT pg_advisory_lock(?)").Bind(kMakeTablesLock).Execute().Close();
    db_->Commit();
    try {
        OdbcStatement& exists = Sql("SELECT CAST(to_regclass('phone_book') IS NOT NULL AS integer)").Execute();
        bool made = exists.Fetch() && exists.Int(1) == 1;
        exists.Close();
        if (!made) {
            for (const char* sql : kCreateTables)
                db_->Execute(sql);
            for (const char* sql : kChangeTables)
                db_->Execute(sql);
            for (const TagInfo& tag : kTags)
                db_->Execute(tag.create);
            Sql("INSERT INTO phone_book (format, revision) VALUES (?, 0)").Bind(kServerFormatVersion).Execute();
        }
        db_->Commit();
    } catch (const OdbcError& error) {
        if (!error.lost && !error.unanswered) {
            db_->Rollback();
            Sql("SELECT pg_advisory_unlock(?)").Bind(kMakeTablesLock).Execute().Close();
            db_->Commit();
        }
        throw;
    }
    Sql("SELECT pg_advisory_unlock(?)").Bind(kMakeTablesLock).Execute().Close();
    db_->Commit();
}

void ServerStore::Validate()
{
    if (!db_)
        Connect();
    OdbcStatement& tables =
        Sql("SELECT CAST(to_regclass('phone_book') IS NOT NULL AS integer),"
            " CAST(to_regclass('phone_book_entries') IS NOT NULL AS integer)")
            .Execute();
    tables.Fetch();
    bool book = tables.Int(1) == 1, entries = tables.Int(2) == 1;
    tables.Close();
    if (book != entries)
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    if (!book) {
        if (readOnlyAttribute_)
            Fail(DIRSTORE_CANNOT_CREATE);
        try {
            MakeTables();
        } catch (const OdbcError& error) {
            if (error.lost || error.unanswered)
                throw;
            db_->Rollback();
            NoteDriverWords(error.words);
            // No schema to make them in: the link names one that is not there.
            if (error.state == "3F000")
                Fail(DIRSTORE_SERVER_REFUSED);
            Fail(error.state == "42501" ? DIRSTORE_CANNOT_CREATE : DIRSTORE_UNEXPECTED);
        }
    }
    // Every column the store uses must be there.
    try {
        Sql("SELECT id, marked, record_id, last_name, first_name, company, record_id_order, last_name_order,"
            " first_name_order, company_order, record, checksum FROM phone_book_entries LIMIT 0")
            .Execute();
    } catch (const OdbcError& error) {
        // A user who may not read them gets a book that cannot be changed.
        if (error.lost || error.unanswered || error.state == "42501")
            throw;
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    }
    // Each right a change needs (has_table_privilege with a list is true for any one).
    OdbcStatement& rights =
        Sql("SELECT CAST(has_table_privilege('phone_book_entries', 'INSERT')"
            " AND has_table_privilege('phone_book_entries', 'UPDATE')"
            " AND has_table_privilege('phone_book_entries', 'DELETE')"
            " AND has_table_privilege('phone_book', 'UPDATE') AS integer)")
            .Execute();
    rights.Fetch();
    readOnly_ = readOnlyAttribute_ || rights.Int(1) != 1;
    rights.Close();
    OdbcStatement& format = Sql("SELECT format FROM phone_book").Execute();
    // A column is read once: the driver has no more of it to give. No row is no format.
    int64_t found = format.Fetch() ? format.Int(1) : 0;
    format.Close();
    CheckFormat(found);
}

WORD ServerStore::WriteRefusal() const
{
    if (newer_)
        return DIRSTORE_NEWER_VERSION;
    return readOnly_ ? DIRSTORE_READ_ONLY : DIRSTORE_OK;
}

// Reads run in one snapshot (repeatable read); writes after the revision row's lock (read
// committed, so that they see the commits of the writers before them).
BookState ServerStore::Begin(bool writing)
{
    if (!db_)
        Connect();
    committing_ = 0;
    if (!writing) {
        OdbcStatement& book = Sql("SELECT revision, format FROM phone_book").Execute();
        bool found = book.Fetch();
        int64_t format = found ? (begun_ = book.Int(1), book.Int(2)) : 0;
        book.Close();
        CheckFormat(format);
        return {begun_, 0};
    }
    if (WORD refusal = WriteRefusal())
        Fail(refusal);
    db_->Execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    OdbcStatement& book = Sql("UPDATE phone_book SET revision = revision + 1 RETURNING revision, format").Execute();
    bool found = book.Fetch();
    int64_t format = found ? (committing_ = book.Int(1), book.Int(2)) : 0;
    book.Close();
    CheckFormat(format);
    if (WORD refusal = WriteRefusal())
        Fail(refusal);
    if (format_ < kServerFormatVersion)
        UpgradeFormat();
    begun_ = committing_ - 1;
    return {begun_, 0};
}

// A newer program may have changed the format meanwhile: never write it then.
void ServerStore::CheckFormat(int64_t format)
{
    // A format this store never wrote, such as 0, is no phone book to any call.
    if (format < 1)
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    format_ = format;
    if (format > kServerFormatVersion)
        newer_ = true;
}

// A format 1 book is brought to format 2 by a writer that may change its tables; one that
// may only change its rows writes it as it is, and its changes are not told row by row.
void ServerStore::UpgradeFormat()
{
    db_->Execute("SAVEPOINT upgrade");
    try {
        for (const char* sql : kChangeTables)
            db_->Execute(sql);
        Sql("UPDATE phone_book SET format = ?, changes_told_since = ?")
            .Bind(kServerFormatVersion)
            .Bind(committing_ - 1)
            .Execute()
            .Close();
        db_->Execute("RELEASE SAVEPOINT upgrade");
        format_ = kServerFormatVersion;
    } catch (const OdbcError& error) {
        if (error.lost || error.state != "42501")
            throw;
        db_->Execute("ROLLBACK TO SAVEPOINT upgrade");
    }
}

BookState ServerStore::Commit()
{
    db_->Commit();
    return {committing_ ? committing_ : begun_, 0};
}

void ServerStore::Abandon(bool mayRetry)
{
    try {
        throw;
    } catch (const OdbcError& error) {
        bool lost = error.lost || !db_;
        if (lost)
            db_.reset();
        else
            db_->Rollback();
        if (error.lost && mayRetry)
            return;
        FailWith(error);
    } catch (...) {
        if (db_)
            db_->Rollback();
        throw;
    }
}

void ServerStore::FailWith(const OdbcError& error)
{
    if (error.lost || error.unanswered) {
        // The next call connects anew.
        db_.reset();
        NoteDriverWords(error.words);
        Fail(DIRSTORE_SERVER_UNREACHABLE);
    }
    const std::string& state = error.state;
    if (state == "55P03" || state == "40P01" || state == "40001" || state == "57014")
        Fail(DIRSTORE_BUSY);
    if (state == "42501" || state == "25006") {
        readOnly_ = true;
        Fail(DIRSTORE_READ_ONLY);
    }
    if (state == "53100")
        Fail(DIRSTORE_DISK_FULL);
    if (state == "HY001")
        throw std::bad_alloc();
    if (Starts(state, "42"))
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    NoteDriverWords(error.words);
    Fail(DIRSTORE_UNEXPECTED);
}

OdbcStatement& ServerStore::Sql(const std::string& sql)
{
    return db_->Sql(sql);
}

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

namespace {

struct KeyColumn {
    char bytes[64];
    SQLLEN length;
};

std::string KeyAt(OdbcStatement& row, SQLUSMALLINT column)
{
    KeyColumn key;
    key.length = row.Bytes(column, key.bytes, sizeof key.bytes);
    return std::string(key.bytes, static_cast<size_t>(std::min<SQLLEN>(std::max<SQLLEN>(key.length, 0), sizeof key.bytes)));
}

}  // namespace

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
    int64_t mark = query.Int(7);
    if (mark != 0 && mark != 1)
        Fail(DIRSTORE_DAMAGED);
    stored->marked = mark == 1;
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
void ServerStore::ScanRows(const RowVisitor& visit)
{
    const int64_t kPage = 1000;
    OdbcStatement& query =
        Sql(std::string(kRowColumns) + " FROM phone_book_entries WHERE id > ? ORDER BY id LIMIT " + std::to_string(kPage));
    StoredRow stored;
    int64_t after = std::numeric_limits<int64_t>::min();
    for (int64_t got = kPage; got == kPage;) {
        query.Bind(after).Execute();
        for (got = 0; query.Fetch(); ++got) {
            WORD status = RowColumns(query, &stored) ? DIRSTORE_OK : DIRSTORE_DAMAGED;
            after = query.Int(8);
            visit(after, stored, status);
        }
        query.Close();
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

// The keys and the checksum go in the same statement as the record they come from.
int64_t ServerStore::WriteRow(int64_t row, const PhoneBookRecord& record)
{
    RecordKeys keys = KeysOf(record);
    std::string orders[] = {TagOrderKey(keys.recordId), TagOrderKey(keys.lastName), TagOrderKey(keys.firstName),
                            TagOrderKey(keys.company)};
    OdbcStatement& query =
        // An UPDATE that finds nothing has no result to read: the WITH gives one all the same.
        Sql(row ? "WITH written AS (UPDATE phone_book_entries SET marked = 0, record_id = ?, last_name = ?,"
                  " first_name = ?, company = ?, record_id_order = ?, last_name_order = ?, first_name_order = ?,"
                  " company_order = ?, record = ?, checksum = ?" + ChangedColumn(", changed = ?") +
                      " WHERE id = ? RETURNING id) SELECT coalesce(max(id), 0) FROM written"
                : "INSERT INTO phone_book_entries (record_id, last_name, first_name, company, record_id_order,"
                  " last_name_order, first_name_order, company_order, record, checksum" +
                      ChangedColumn(", changed") + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?" + ChangedColumn(", ?") +
                      ") RETURNING id");
    query.Bind(keys.recordId.data(), keys.recordId.size())
        .Bind(keys.lastName.data(), keys.lastName.size())
        .Bind(keys.firstName.data(), keys.firstName.size())
        .Bind(keys.company.data(), keys.company.size());
    for (const std::string& order : orders)
        query.Bind(order.data(), order.size());
    query.Bind(&record, sizeof record).Bind(static_cast<int64_t>(RecordChecksum(&record, sizeof record)));
    if (TellsChanges())
        query.Bind(committing_);
    if (row)
        query.Bind(row);
    query.Execute();
    int64_t written = query.Fetch() ? query.Int(1) : 0;
    query.Close();
    return written;
}

bool ServerStore::MarkRow(int64_t row)
{
    OdbcStatement& query = Sql("WITH marked AS (UPDATE phone_book_entries SET marked = 1" +
                               ChangedColumn(", changed = ?") + " WHERE id = ? RETURNING id) SELECT count(*) FROM marked");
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

void ServerStore::RemoveRows(const std::vector<int64_t>& rows)
{
    for (int64_t row : rows) {
        OdbcStatement& query =
            Sql(TellsChanges() ? "WITH removed AS (DELETE FROM phone_book_entries WHERE id = ? AND marked = 1 RETURNING id),"
                                 " told AS (INSERT INTO phone_book_removed (id, revision) SELECT id, ? FROM removed)"
                                 " SELECT count(*) FROM removed"
                               : "WITH removed AS (DELETE FROM phone_book_entries WHERE id = ? AND marked = 1 RETURNING id)"
                                 " SELECT count(*) FROM removed");
        query.Bind(row);
        if (TellsChanges())
            query.Bind(committing_);
        query.Execute();
        bool removed = query.Fetch() && query.Int(1) == 1;
        query.Close();
        if (!removed)
            Fail(DIRSTORE_DAMAGED);
    }
    if (TellsChanges() && !rows.empty()) {
        // What was removed long ago is forgotten, and with it the changes told before then.
        int64_t forgotten = committing_ - kRemovedRowsKept;
        Sql("DELETE FROM phone_book_removed WHERE revision <= ?").Bind(forgotten).Execute().Close();
        Sql("UPDATE phone_book SET changes_told_since = greatest(changes_told_since, ?)")
            .Bind(forgotten)
            .Execute()
            .Close();
    }
}

std::string ServerStore::ChangedColumn(const char* sql) const
{
    return TellsChanges() ? sql : "";
}

bool ServerStore::ChangesSince(int64_t revision, size_t most, std::vector<int64_t>* changed,
                               std::vector<int64_t>* removed)
{
    if (!TellsChanges())
        return false;
    OdbcStatement& told = Sql("SELECT changes_told_since FROM phone_book").Execute();
    bool complete = told.Fetch() && told.Int(1) <= revision;
    told.Close();
    if (!complete)
        return false;
    changed->clear();
    removed->clear();
    // In the index's order, so that the plan walks the index even where the table's
    // statistics are not made yet (a table just filled looks to the planner as if most
    // rows matched).
    OdbcStatement& rows = Sql("SELECT id FROM phone_book_entries WHERE changed > ? ORDER BY changed LIMIT ?")
                              .Bind(revision)
                              .Bind(static_cast<int64_t>(most) + 1)
                              .Execute();
    while (rows.Fetch())
        changed->push_back(rows.Int(1));
    rows.Close();
    OdbcStatement& gone = Sql("SELECT id FROM phone_book_removed WHERE revision > ?").Bind(revision).Execute();
    while (gone.Fetch())
        removed->push_back(gone.Int(1));
    gone.Close();
    if (changed->size() + removed->size() > most)
        return false;
    std::sort(changed->begin(), changed->end());
    std::sort(removed->begin(), removed->end());
    return true;
}

bool ServerStore::HasTag(Order order)
{
    // The names are this file's own.
    OdbcStatement& query =
        Sql(std::string("SELECT CAST(to_regclass('") + TagOf(order).index + "') IS NOT NULL AS integer)").Execute();
    bool found = query.Fetch() && query.Int(1) == 1;
    query.Close();
    return found;
}

void ServerStore::AddTags()
{
    for (const TagInfo& tag : kTags)
        db_->Execute(tag.create);
}

void ServerStore::CheckIntegrity()
{
    OdbcStatement& query = Sql("SELECT record_id, last_name, first_name, company, record_id_order, last_name_order,"
                               " first_name_order, company_order FROM phone_book_entries")
                               .Execute();
    bool sound = true;
    while (sound && query.Fetch()) {
        for (SQLUSMALLINT i = 1; i <= 4; ++i)
            sound = sound && KeyAt(query, i + 4) == TagOrderKey(KeyAt(query, i));
    }
    query.Close();
    if (!sound)
        Fail(DIRSTORE_DAMAGED);
}

}  // namespace dirstore
