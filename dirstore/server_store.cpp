// The server store's tables and every store operation on them, over ODBC.
//
// Keys are kept as bytea twice: as the record holds them, and with ASCII letters lowered
// for the tags' order, so that the order is the file store's byte for byte whatever the
// database's collation. Every writer first bumps the revision in phone_book's one row:
// that row's lock puts writers in turn (PostgreSQL queues them first come, first served)
// and the revision tells every other program that positions moved. Reads run in one
// snapshot (repeatable read), writes after the lock (read committed, so that they see
// the commits of the writers before them).
#include "server_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dirstore.h"
#include "listing.h"
#include "messages.h"
#include "record_keys.h"

namespace dirstore {
namespace {

// A server that does not answer is given up on after this long, in seconds.
constexpr SQLULEN kLoginSeconds = 3;

// index is the name HasIndex looks up, and orderBy repeats the column list of create, so that the
// server can read an order straight off its index. Each list ends in id, which gives rows with
// equal keys one fixed order and so a stable position.
struct TagInfo {
    const char* index;
    const char* create;
    const char* orderBy;
};

// TagOf picks entries by number, so their sequence must follow the Order values. IF NOT EXISTS
// lets both MakeTables and AddTags run the create statements, whichever indexes are there already.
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

// Not for Order::Physical, which has no entry here: callers test for it first and sort by id.
const TagInfo& TagOf(Order order)
{
    return kTags[static_cast<size_t>(order) - 1];
}

// Enumerate indexes this by the value of a Field, after it has dealt with Field::None.
const char* const kColumns[] = {"record_id", "last_name", "first_name", "company"};

// The identity column numbers rows as they are added, and sorting by id is what makes the physical
// order. The partial index holds just the marked rows, so that MarkedRowids and Pack can find them
// without a scan of the table.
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

// Any fixed number: the lock that lets one program make the tables while others wait.
const int64_t kMakeTablesLock = 0x4D524458;

// A text shorter than the prefix gives false. "42501" starts with "42"; an empty state starts with
// neither "IM" nor "28".
bool Starts(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

bool Mentions(const std::string& words, const char* what)
{
    return words.find(what) != std::string::npos;
}

// What a failed connection attempt means for the user: a server that is not there, or
// one (or an ODBC set-up) that turned this program down.
WORD ConnectStatus(const OdbcError& error)
{
    const std::string& words = error.words;
    // Class IM comes from the ODBC driver manager, class 28 is a failed login, 3D000 a database
    // that does not exist and 08004 a connection the server rejected. The driver's words are
    // searched too, for a refusal that arrives under another state.
    if (Starts(error.state, "IM") || Starts(error.state, "28") || error.state == "3D000" || error.state == "08004" ||
        Mentions(words, "authentication") || Mentions(words, "password") || Mentions(words, "does not exist") ||
        Mentions(words, "no pg_hba.conf entry") || Mentions(words, "Data source name"))
        return DIRSTORE_SERVER_REFUSED;
    return DIRSTORE_SERVER_UNREACHABLE;
}

// The bytes have no closing zero, so length must go with them. Enumerate uses a negative length
// for a field that was not asked for.
struct KeyColumn {
    char bytes[64];
    SQLLEN length;
};

// Reads a row's record and checks it against its checksum and its keys (columns first ..
// first + 5: record, checksum, record ID, last name, first name, company).
PhoneBookRecord VerifiedRecord(OdbcStatement& row, SQLUSMALLINT first)
{
    PhoneBookRecord record;
    if (row.Bytes(first, &record, sizeof record) != static_cast<SQLLEN>(sizeof record))
        Fail(DIRSTORE_DAMAGED);
    int64_t checksum = row.Int(first + 1);
    RecordKeys keys = KeysOf(record);
    const std::string_view expected[] = {keys.recordId, keys.lastName, keys.firstName, keys.company};
    if (checksum != static_cast<int64_t>(RecordChecksum(&record, sizeof record)))
        Fail(DIRSTORE_DAMAGED);
    // With first = 1 the record ID is column 3 and the company column 6. This catches a row whose
    // key columns were changed without its record, which the checksum alone would pass.
    for (SQLUSMALLINT i = 0; i < 4; ++i) {
        KeyColumn key;
        key.length = row.Bytes(first + 2 + i, key.bytes, sizeof key.bytes);
        // The length is compared first, so a null, shorter or longer key fails before memcmp looks
        // at the bytes.
        if (key.length != static_cast<SQLLEN>(expected[i].size()) || memcmp(key.bytes, expected[i].data(), expected[i].size()) != 0)
            Fail(DIRSTORE_DAMAGED);
    }
    return record;
}

}  // namespace

// The constructor does not connect; the first Call does. When validation fails the exception
// leaves here, the half-opened book is freed and the caller gets no store.
std::unique_ptr<ServerStore> ServerStore::Open(const std::string& connection, bool readOnlyAttribute)
{
    auto book = std::make_unique<ServerStore>(connection, readOnlyAttribute);
    // Opening keeps Call from running Begin, since phone_book may not exist yet. Validate calls
    // Begin itself once the tables are there.
    book->Call(Opening, [&] { book->Validate(); });
    return book;
}

ServerStore::ServerStore(std::string connection, bool readOnlyAttribute)
    : connection_(std::move(connection)), readOnlyAttribute_(readOnlyAttribute), readOnly_(readOnlyAttribute)
{
}

// The work may run twice when the connection is lost on the first attempt, so a lambda passed here
// must set its results afresh and not add to those of an earlier run. Changes to orders_ that
// depend on success belong after the Call, because Abandon forgets the cached orders.
template <typename Work>
void ServerStore::Call(Kind kind, Work&& work)
{
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        try {
            if (!db_)
                Connect();
            if (kind != Opening)
                Begin(kind);
            work();
            // Set just before the commit, so that the handler below can tell a connection lost
            // during the work, which is tried again, from one lost during the commit, whose
            // outcome is unknown.
            committing = true;
            db_->Commit();
            // Done once the commit has succeeded, so a failed write leaves these as they were. If
            // the book stood at revision 7, writtenRevision_ is 8 and listed_ is told of the step
            // from 7 to 8.
            if (kind == Writing) {
                baseline_.Advanced(writtenRevision_);
                listed_.Advanced(writtenRevision_ - 1, writtenRevision_);
                revision_ = writtenRevision_;
            }
            return;
        } catch (const OdbcError& error) {
            // Without db_ the failure came from Connect, and there is nothing to roll back.
            Abandon(error.lost || !db_);
            // A commit cut off may have been made: never made twice.
            if (error.lost && attempt == 1 && !committing)
                continue;
            // FailWith does not return, so the loop goes round again only through the continue
            // above.
            FailWith(error);
        } catch (...) {
            // Statuses raised by Fail come this way. The connection still works, so the
            // transaction is rolled back and the connection kept.
            Abandon(false);
            throw;
        }
    }
}

// The connection stays in a local until every setting has been made. If one of them fails, db_ is
// still empty and the next Call connects from the start instead of using a half-prepared session.
void ServerStore::Connect()
{
    std::unique_ptr<OdbcConnection> db;
    try {
        db = std::make_unique<OdbcConnection>(connection_, kLoginSeconds);
    } catch (const OdbcError& error) {
        // An unreachable server is passed on as a lost connection, which Call tries once more. A
        // refusal would be the same the second time, so it becomes a status at once.
        if (ConnectStatus(error) == DIRSTORE_SERVER_UNREACHABLE)
            throw OdbcError{error.state, error.words, true};
        NoteDriverWords(error.words);
        Fail(DIRSTORE_SERVER_REFUSED);
    }
    // Another program's lock is waited for as long as the file store waits; no statement
    // runs on without end.
    db->Execute("SET lock_timeout = " + std::to_string(kLockWait));
    // PostgreSQL reads a bare number here as milliseconds, so this is 15 seconds. A statement cut
    // off by it fails with 57014, which FailWith reports as busy.
    db->Execute("SET statement_timeout = 15000");
    db->SetRepeatableRead();
    // Comes after the SET statements: PostgreSQL undoes a SET when the transaction it ran in is
    // rolled back, and the limits would then be gone for the rest of the session.
    db->SetAutocommit(false);
    db_ = std::move(db);
    // What was cached came from another connection: read afresh.
    orders_.Forget(false);
}

// Made in an empty database by the first program that opens it, under a lock so that
// two first programs do not make them twice.
void ServerStore::MakeTables()
{
    // PostgreSQL accepts this only before the first query of a transaction, which is why Validate
    // rolls back before calling here. Read committed lets each later statement see what another
    // program committed while this one waited for the lock.
    db_->Execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    // The lock belongs to the transaction and goes with its commit or rollback, so nothing here
    // releases it.
    Sql("SELECT pg_advisory_xact_lock(?)").Bind(kMakeTablesLock).Execute();
    {
        // Looked at again under the lock: another program may have made the tables since Validate
        // looked. Then there is nothing left to do.
        OdbcStatement& exists = Sql("SELECT CAST(to_regclass('phone_book') IS NOT NULL AS integer)").Execute();
        if (exists.Fetch() && exists.Int(1) == 1)
            return;
    }
    // PostgreSQL creates tables and indexes within the transaction, so a failure at any of these
    // steps leaves none of them behind.
    for (const char* sql : kCreateTables)
        db_->Execute(sql);
    for (const TagInfo& tag : kTags)
        db_->Execute(tag.create);
    // The one row that Begin reads and locks. Without it every transaction fails as not a phone
    // book.
    Sql("INSERT INTO phone_book (format, revision) VALUES (?, 0)").Bind(kServerFormatVersion).Execute();
}

void ServerStore::Validate()
{
    OdbcStatement& tables =
        Sql("SELECT CAST(to_regclass('phone_book') IS NOT NULL AS integer),"
            " CAST(to_regclass('phone_book_entries') IS NOT NULL AS integer)")
            .Execute();
    tables.Fetch();
    bool book = tables.Int(1) == 1, entries = tables.Int(2) == 1;
    tables.Close();
    // MakeTables commits both tables together, so one without the other is not a book it made, and
    // nothing is created beside it.
    if (book != entries)
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    if (!book) {
        if (readOnlyAttribute_)
            Fail(DIRSTORE_CANNOT_CREATE);
        // A transaction of its own, so that the rest reads the tables it made.
        db_->Rollback();
        try {
            MakeTables();
            db_->Commit();
        } catch (const OdbcError& error) {
            // A lost connection goes on to Call, which may connect again and validate from the
            // start. Of the other errors, 42501 means that the user may not create tables here.
            if (error.lost)
                throw;
            db_->Rollback();
            Fail(error.state == "42501" ? DIRSTORE_CANNOT_CREATE : DIRSTORE_UNEXPECTED);
        }
    }
    // Every column the store uses must be there.
    try {
        // LIMIT 0 makes the server look up every column name without returning a row.
        Sql("SELECT id, marked, record_id, last_name, first_name, company, record_id_order, last_name_order,"
            " first_name_order, company_order, record, checksum FROM phone_book_entries LIMIT 0")
            .Execute();
    } catch (const OdbcError& error) {
        if (error.lost)
            throw;
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    }
    OdbcStatement& rights =
        Sql("SELECT CAST(has_table_privilege('phone_book_entries', 'INSERT, UPDATE, DELETE')"
            " AND has_table_privilege('phone_book', 'UPDATE') AS integer)")
            .Execute();
    rights.Fetch();
    readOnly_ = readOnlyAttribute_ || rights.Int(1) != 1;
    rights.Close();
    // Stands in for the Begin that Call skipped: it reads the revision and notes a newer format,
    // with which the book opens for reading but refuses writes.
    Begin(Reading);
    baseline_.Renew();
}

// A transaction's first step. Both branches leave revision_ at the revision the work builds on.
void ServerStore::Begin(Kind kind)
{
    if (kind == Reading) {
        // Under repeatable read the first query fixes the snapshot, so this revision and all that
        // the work reads afterwards belong to the same state of the book.
        OdbcStatement& book = Sql("SELECT revision, format FROM phone_book").Execute();
        if (!book.Fetch())
            Fail(DIRSTORE_NOT_PHONE_BOOK);
        Observe(book.Int(1), book.Int(2));
        book.Close();
        return;
    }
    // Asked before the update, so that a store already known to be read-only does not wait for the
    // row's lock or bump the revision.
    RequireWritable();
    db_->Execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    OdbcStatement& book = Sql("UPDATE phone_book SET revision = revision + 1 RETURNING revision, format").Execute();
    if (!book.Fetch())
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    writtenRevision_ = book.Int(1);
    // Observe gets the revision from before this writer's own bump, so that the bump does not pass
    // for another program's change. If the update returns 8, Observe sees 7, and cached orders
    // read at 7 still hold.
    Observe(writtenRevision_ - 1, book.Int(2));
    book.Close();
    // Asked again because Observe may just have found a newer format. The failure rolls the bump
    // back.
    RequireWritable();
}

void ServerStore::Observe(int64_t revision, int64_t format)
{
    revision_ = revision;
    // False means that the cached orders may stay. Otherwise positions may have moved, and Rowids
    // has to read them again.
    if (!baseline_.Observe(revision))
        return;
    orders_.Forget(false);
    // A newer program may have changed the format meanwhile: never write it then.
    if (format > kServerFormatVersion)
        newer_ = true;
}

void ServerStore::Abandon(bool lost) noexcept
{
    // A lost connection is dropped without a rollback, as the server rolls back an open
    // transaction itself when its session ends. The next Call then connects anew.
    if (db_ && !lost)
        db_->Rollback();
    if (lost)
        db_.reset();
    // What this connection believed may have been changed by the failed step.
    orders_.Forget(false);
}

void ServerStore::FailWith(const OdbcError& error)
{
    if (error.lost) {
        NoteDriverWords(error.words);
        Fail(DIRSTORE_SERVER_UNREACHABLE);
    }
    const std::string& state = error.state;
    // A lock wait that ran out, a deadlock, a serialization failure and a cancelled statement: all
    // may pass, so the user is told that the book is busy.
    if (state == "55P03" || state == "40P01" || state == "40001" || state == "57014")
        Fail(DIRSTORE_BUSY);
    // Must come before the test for class 42 below, which would take 42501 for a wrong table.
    // readOnly_ stays set, so later writes are refused by RequireWritable without asking the
    // server.
    if (state == "42501" || state == "25006") {
        readOnly_ = true;
        Fail(DIRSTORE_READ_ONLY);
    }
    if (state == "53100")
        Fail(DIRSTORE_DISK_FULL);
    if (state == "HY001")
        throw std::bad_alloc();
    // Class 42 covers unknown tables and columns: the database no longer holds the tables this
    // store expects.
    if (Starts(state, "42"))
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    NoteDriverWords(error.words);
    Fail(DIRSTORE_UNEXPECTED);
}

void ServerStore::RequireWritable() const
{
    if (newer_)
        Fail(DIRSTORE_NEWER_VERSION);
    if (readOnly_)
        Fail(DIRSTORE_READ_ONLY);
}

OdbcStatement& ServerStore::Sql(const std::string& sql)
{
    return db_->Sql(sql);
}

// Needs an open transaction, whose Begin has already dropped orders that are out of date. The
// reference points into the cache and holds until orders_ next changes. Marked rows are included,
// so an entry marked as deleted keeps its position until Pack.
const std::vector<int64_t>& ServerStore::Rowids(Order order)
{
    if (orders_.Has(order))
        return orders_.Get(order);
    std::vector<int64_t> rowids;
    OdbcStatement& query =
        Sql(std::string("SELECT id FROM phone_book_entries ORDER BY ") + (order == Order::Physical ? "id" : TagOf(order).orderBy))
            .Execute();
    while (query.Fetch())
        rowids.push_back(query.Int(1));
    query.Close();
    orders_.Set(order, std::move(rowids));
    return orders_.Get(order);
}

int64_t ServerStore::RowidAt(Order order, DWORD position)
{
    const std::vector<int64_t>& rowids = Rowids(order);
    // Positions count from 1: position 3 is rowids[2], while 0 and anything past the end are not
    // found.
    if (position == 0 || position > rowids.size())
        Fail(DIRSTORE_NOT_FOUND);
    return rowids[position - 1];
}

// Gives 0 when no unmarked row has this ID. Identity ids start at 1, so 0 is free to mean none,
// and WriteRecord takes the same 0 as a request to append. Among duplicates the lowest id wins.
int64_t ServerStore::FindRowid(const char* recordId)
{
    // The lowered key lets the record ID tag narrow the search; the exact key matches.
    std::string_view key = KeyText(recordId, sizeof(PhoneBookRecord::recordId));
    std::string lowered = TagOrderKey(key);
    OdbcStatement& query = Sql("SELECT id FROM phone_book_entries WHERE record_id_order = ? AND record_id = ?"
                               " AND marked = 0 ORDER BY id LIMIT 1")
                               .Bind(lowered.data(), lowered.size())
                               .Bind(key.data(), key.size())
                               .Execute();
    int64_t rowid = query.Fetch() ? query.Int(1) : 0;
    query.Close();
    return rowid;
}

std::vector<int64_t> ServerStore::MarkedRowids()
{
    std::vector<int64_t> marked;
    OdbcStatement& query = Sql("SELECT id FROM phone_book_entries WHERE marked <> 0 ORDER BY id").Execute();
    while (query.Fetch())
        marked.push_back(query.Int(1));
    query.Close();
    return marked;
}

// to_regclass gives null for an unknown name instead of an error, so a missing index does not
// spoil the transaction.
bool ServerStore::HasIndex(const char* name)
{
    // The names are this file's own.
    OdbcStatement& query =
        Sql(std::string("SELECT CAST(to_regclass('") + name + "') IS NOT NULL AS integer)").Execute();
    bool found = query.Fetch() && query.Int(1) == 1;
    query.Close();
    return found;
}

PhoneBookRecord ServerStore::ReadRecord(int64_t rowid)
{
    // The columns must stay in the order that VerifiedRecord reads them, starting from column 1.
    OdbcStatement& query = Sql("SELECT record, checksum, record_id, last_name, first_name, company"
                               " FROM phone_book_entries WHERE id = ?")
                               .Bind(rowid)
                               .Execute();
    // The order named this row, in the same snapshot: if it is gone, the book is damaged.
    if (!query.Fetch())
        Fail(DIRSTORE_DAMAGED);
    PhoneBookRecord record = VerifiedRecord(query, 1);
    query.Close();
    return record;
}

// The keys and the checksum go in the same statement as the record they come from.
int64_t ServerStore::WriteRecord(int64_t rowid, const PhoneBookRecord& record)
{
    RecordKeys keys = KeysOf(record);
    std::string orders[] = {TagOrderKey(keys.recordId), TagOrderKey(keys.lastName), TagOrderKey(keys.firstName),
                            TagOrderKey(keys.company)};
    // Both statements take the same first ten parameters in the same order; the update adds the id
    // as the eleventh. The update also clears marked, so writing over a deleted entry brings it
    // back. RETURNING gives the id either way.
    OdbcStatement& query =
        Sql(rowid ? "UPDATE phone_book_entries SET marked = 0, record_id = ?, last_name = ?, first_name = ?,"
                    " company = ?, record_id_order = ?, last_name_order = ?, first_name_order = ?, company_order = ?,"
                    " record = ?, checksum = ? WHERE id = ? RETURNING id"
                  : "INSERT INTO phone_book_entries (record_id, last_name, first_name, company, record_id_order,"
                    " last_name_order, first_name_order, company_order, record, checksum)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    query.Bind(keys.recordId.data(), keys.recordId.size())
        .Bind(keys.lastName.data(), keys.lastName.size())
        .Bind(keys.firstName.data(), keys.firstName.size())
        .Bind(keys.company.data(), keys.company.size());
    for (const std::string& order : orders)
        query.Bind(order.data(), order.size());
    query.Bind(&record, sizeof record).Bind(static_cast<int64_t>(RecordChecksum(&record, sizeof record)));
    if (rowid)
        query.Bind(rowid);
    query.Execute();
    // No row back means that the update met no row with this id.
    if (!query.Fetch())
        Fail(DIRSTORE_DAMAGED);
    int64_t written = query.Int(1);
    query.Close();
    return written;
}

void ServerStore::Refresh()
{
    // The work is empty because Begin does it all: it reads the revision and drops the cached
    // orders if that has moved.
    Call(Reading, [] {});
}

bool ServerStore::HasTag(Order order)
{
    if (order == Order::Physical)
        return false;
    bool found = false;
    Call(Reading, [&] { found = HasIndex(TagOf(order).index); });
    return found;
}

void ServerStore::AddTags()
{
    bool missing = false;
    // Stops asking at the first missing tag. When all are there no write is made, which spares
    // other programs a new revision and the rereading that follows it.
    for (Order order : {Order::RecordId, Order::Name, Order::Company})
        missing = missing || !HasTag(order);
    if (!missing)
        return;
    Call(Writing, [&] {
        for (const TagInfo& tag : kTags)
            db_->Execute(tag.create);
    });
}

void ServerStore::Enumerate(Order order, Field first, Field second, EntryCallback callback)
{
    Field fields[2] = {first, second};
    std::string sql = "SELECT id, marked";
    // A field not asked for is selected as NULL, so the texts are in columns 3 and 4 whatever the
    // choice. Company and None give "SELECT id, marked, company, NULL".
    for (Field field : fields)
        sql += std::string(", ") + (field == Field::None ? "NULL" : kColumns[static_cast<size_t>(field)]);
    sql += std::string(" FROM phone_book_entries ORDER BY ") + (order == Order::Physical ? "id" : TagOf(order).orderBy);

    std::unique_ptr<Listing> listing;
    Call(Reading, [&] {
        // A size to start from, taken from the cached physical order if there is one; 0 when it is
        // not known.
        size_t expected = orders_.Has(Order::Physical) ? orders_.Get(Order::Physical).size() : 0;
        listing = std::make_unique<Listing>(first, second, expected);
        std::vector<int64_t> marked;
        OdbcStatement& query = Sql(sql).Execute();
        KeyColumn texts[2];
        while (query.Fetch()) {
            int64_t rowid = query.Int(1);
            if (query.Int(2) != 0)
                marked.push_back(rowid);
            for (SQLUSMALLINT i = 0; i < 2; ++i) {
                texts[i].length = fields[i] == Field::None ? -1 : query.Bytes(3 + i, texts[i].bytes, sizeof texts[i].bytes);
                // Keeps the length within the buffer, so that Add never reads past its 64 bytes.
                // The -1 of an absent field passes through and becomes a null text of length 0
                // below.
                texts[i].length = std::min<SQLLEN>(texts[i].length, sizeof texts[i].bytes);
            }
            listing->Add(rowid, texts[0].length < 0 ? nullptr : texts[0].bytes, std::max<SQLLEN>(texts[0].length, 0),
                         texts[1].length < 0 ? nullptr : texts[1].bytes, std::max<SQLLEN>(texts[1].length, 0));
        }
        query.Close();
        // The rows came in the order asked for, which by name or company need not be that of the
        // ids.
        std::sort(marked.begin(), marked.end());
        listing->Mark(marked);
        baseline_.Renew();
        listed_.Listed(revision_);
    });
    // Kept after the commit, so that a Read at one of these positions needs no query for the order
    // while the revision stands. The callback runs last, with no transaction held open however
    // long it takes.
    orders_.Set(order, listing->TakeRowids());
    listing->Deliver(callback);
}

void ServerStore::Read(Order order, DWORD position, PhoneBookRecord* record)
{
    // Read into a local first, so that the caller's record is untouched when anything fails.
    PhoneBookRecord read;
    Call(Reading, [&] {
        // Operations that take a position from the caller call Require before they use it; those
        // that give out positions or a count call Renew.
        baseline_.Require();
        read = ReadRecord(RowidAt(order, position));
    });
    *record = read;
}

DWORD ServerStore::Find(const char* recordId)
{
    DWORD position = 0;
    Call(Reading, [&] {
        baseline_.Renew();
        int64_t rowid = FindRowid(recordId);
        if (!rowid)
            Fail(DIRSTORE_NOT_FOUND);
        // Called for its effect: it loads the physical order into orders_, where PhysicalPosition
        // looks the row up. With ids 1, 4 and 9, the row with id 9 is at position 3.
        Rowids(Order::Physical);
        position = orders_.PhysicalPosition(rowid);
        if (!position)
            Fail(DIRSTORE_NOT_FOUND);
    });
    return position;
}

DWORD ServerStore::Count()
{
    DWORD count = 0;
    Call(Reading, [&] {
        baseline_.Renew();
        // Marked entries count too, as they still hold positions.
        count = static_cast<DWORD>(Rowids(Order::Physical).size());
    });
    return count;
}

void ServerStore::Append(const PhoneBookRecord& record)
{
    // A null record ID skips the search, so this adds a row even if the ID is already in the book.
    Save(nullptr, record);
}

void ServerStore::Save(const char* recordId, const PhoneBookRecord& record)
{
    // Stays 0 when an existing row was rewritten; otherwise it is the new row's id, which the
    // cached orders need after the commit.
    int64_t appended = 0;
    Call(Writing, [&] {
        int64_t rowid = recordId ? FindRowid(recordId) : 0;
        int64_t written = WriteRecord(rowid, record);
        appended = rowid ? 0 : written;
    });
    if (appended)
        orders_.Appended(appended);
    else
        orders_.Rewritten();
}

void ServerStore::Overwrite(DWORD position, const PhoneBookRecord& record)
{
    Call(Writing, [&] {
        baseline_.Require();
        WriteRecord(RowidAt(Order::Physical, position), record);
    });
    // The row keeps its id and so its physical position, but its new keys may move it in the other
    // orders.
    orders_.Rewritten();
}

void ServerStore::MarkDeleted(DWORD position)
{
    Call(Writing, [&] {
        baseline_.Require();
        // The row stays where it is and its keys do not change, so no cached order has to be
        // touched. FindRowid no longer finds it.
        Sql("UPDATE phone_book_entries SET marked = 1 WHERE id = ?").Bind(RowidAt(Order::Physical, position)).Execute();
    });
}

void ServerStore::Pack()
{
    std::vector<int64_t> marked;
    Call(Writing, [&] {
        // Collected before the delete, while the revision row's lock keeps other writers of this
        // store from marking more. The ids are then taken out of the cached orders.
        marked = MarkedRowids();
        if (!marked.empty())
            Sql("DELETE FROM phone_book_entries WHERE marked <> 0").Execute();
    });
    orders_.Removed(marked);
}

void ServerStore::SaveAll(const PhoneBookRecord* records, size_t count)
{
    // One transaction for all records: either every one is saved or none. A search sees the rows
    // written before it in the same loop, so of two records with the same ID the later one
    // overwrites the earlier.
    Call(Writing, [&] {
        for (size_t i = 0; i < count; ++i)
            WriteRecord(FindRowid(records[i].recordId), records[i]);
    });
    orders_.Forget(false);
}

void ServerStore::Check()
{
    Call(Reading, [&] {
        OdbcStatement& query = Sql("SELECT record, checksum, record_id, last_name, first_name, company"
                                   " FROM phone_book_entries ORDER BY id")
                                   .Execute();
        // Marked rows are checked as well. The first damaged row ends the check with its status.
        while (query.Fetch())
            VerifiedRecord(query, 1);
        query.Close();
    });
}

// One statement: the book's row, read in a transaction that writes nothing.
bool ServerStore::ChangedSinceListing()
{
    Call(Reading, [] {});
    return !listed_.CurrentAt(revision_);
}

// The order and the fields are not used: either nothing has changed since the listing and the
// callback is not asked for anything, or a whole new listing is requested, after the transaction
// has ended.
void ServerStore::ListChanges(Order, Field, Field, ChangeCallback callback)
{
    bool current = false;
    Call(Reading, [&] {
        current = listed_.CurrentAt(revision_);
        if (current)
            baseline_.Renew();
    });
    if (!current)
        RequestRelist(callback);
}

}  // namespace dirstore
