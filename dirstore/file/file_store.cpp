// Opening, creating and checking phone book files, and their rows.
//
// A row's id is its entry's physical rank: appends get a larger rowid than any before,
// and packing only deletes rows, so it never has to rewrite the entries after a gap.
#include "file/file_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dirstore.h"
#include "file_bytes.h"
#include "core/record_keys.h"

namespace dirstore {
namespace {

struct TagInfo {
    const char* index;
    const char* create;
    const char* orderBy;
};

// Letter case is ignored in the order; the rowid last keeps equal keys in physical order.
const TagInfo kTags[] = {
    {"tag_record_id", "CREATE INDEX IF NOT EXISTS tag_record_id ON entries(record_id COLLATE NOCASE)",
     "record_id COLLATE NOCASE, id"},
    {"tag_name",
     "CREATE INDEX IF NOT EXISTS tag_name ON entries(last_name COLLATE NOCASE, first_name COLLATE NOCASE)",
     "last_name COLLATE NOCASE, first_name COLLATE NOCASE, id"},
    {"tag_company", "CREATE INDEX IF NOT EXISTS tag_company ON entries(company COLLATE NOCASE)",
     "company COLLATE NOCASE, id"},
};

const TagInfo& TagOf(Order order)
{
    return kTags[static_cast<size_t>(order) - 1];
}

const char* const kColumns[] = {"record_id", "last_name", "first_name", "company"};

const char kCreateTables[] =
    "CREATE TABLE entries("
    " id INTEGER PRIMARY KEY,"
    " marked INTEGER NOT NULL DEFAULT 0,"
    " record_id TEXT NOT NULL,"
    " last_name TEXT NOT NULL,"
    " first_name TEXT NOT NULL,"
    " company TEXT NOT NULL,"
    " record BLOB NOT NULL CHECK (length(record) = 1099),"
    " checksum INTEGER,"
    " changed INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX entries_marked ON entries(marked);";

// What tells other programs the changes since a revision: each row's revision of its last
// write or mark, the rows each pack removed, and the revision from which on both are
// complete (a book brought to this version, or whose record of removed rows was cut).
const char kChangeTables[] =
    "CREATE INDEX entries_changed ON entries(changed);"
    "CREATE TABLE removed_rows(id INTEGER NOT NULL, revision INTEGER NOT NULL);"
    "CREATE INDEX removed_rows_revision ON removed_rows(revision);"
    "CREATE TABLE changes_told(since INTEGER NOT NULL);";

// A change made by anything but this store's writers (which name their revision in
// changes_told.writing while they write) is not told row by row: it cuts the record, so that
// every program lists the book anew, until this store's next writer starts the record again.
const char kUntoldChanges[] =
    "ALTER TABLE changes_told ADD COLUMN writing INTEGER NOT NULL DEFAULT -1;"
    "CREATE TRIGGER untold_insert AFTER INSERT ON entries"
    " WHEN NEW.changed IS NOT (SELECT writing FROM changes_told)"
    " BEGIN UPDATE changes_told SET since = 9223372036854775807; END;"
    "CREATE TRIGGER untold_update AFTER UPDATE ON entries"
    " WHEN NEW.changed IS NOT (SELECT writing FROM changes_told)"
    " BEGIN UPDATE changes_told SET since = 9223372036854775807; END;"
    "CREATE TRIGGER untold_delete AFTER DELETE ON entries"
    " WHEN (SELECT writing FROM changes_told) < 0"
    " BEGIN UPDATE changes_told SET since = 9223372036854775807; END;";

// What a version 1 book needs to become version 2; its entries get their checksums as they
// are written, the rest at the next pack, found through the partial index.
const char kUpgradeToVersion2[] =
    "ALTER TABLE entries ADD COLUMN checksum INTEGER;"
    "CREATE INDEX entries_unchecked ON entries(id) WHERE checksum IS NULL;"
    "PRAGMA user_version = 2;";

const char kUpgradeToVersion3[] = "ALTER TABLE entries ADD COLUMN changed INTEGER NOT NULL DEFAULT 0;";

// The change counter is the low half of a revision, the file's identity the high one.
constexpr int64_t kCounterMask = 0xFFFFFFFF;

std::string Utf8(const std::string& ansi)
{
    int wide = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring buffer(wide > 0 ? wide : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &buffer[0], wide);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes > 0 ? bytes : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
    utf8.resize(strlen(utf8.c_str()));
    return utf8;
}

uint32_t BigEndian32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

struct FileHeader {
    unsigned char bytes[100] = {};
    DWORD length = 0;  // of the header read, short for a short file
    uint64_t fileSize = 0;
};

FileHeader ReadHeader(const std::string& path)
{
    FileHeader header;
    std::string start = ReadFileStart(path, sizeof header.bytes, &header.fileSize);
    memcpy(header.bytes, start.data(), start.size());
    header.length = static_cast<DWORD>(start.size());
    return header;
}

// The format version from the file's header, read before SQLite sees the file so that a
// file that is not a phone book is never opened for writing.
uint32_t ReadFormatVersion(const std::string& path)
{
    FileHeader file = ReadHeader(path);
    const unsigned char* header = file.bytes;
    DWORD got = file.length;
    static const char kMagic[] = "SQLite format 3";
    if (got < sizeof kMagic || memcmp(header, kMagic, sizeof kMagic) != 0)
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    if (got < sizeof file.bytes)
        Fail(DIRSTORE_DAMAGED);
    if (BigEndian32(header + 68) != kApplicationId)
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    uint32_t version = BigEndian32(header + 60);
    if (version == 0)
        Fail(DIRSTORE_DAMAGED);
    return version;
}

Database OpenDatabase(const std::string& path, int flags, WORD schemaStatus)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(Utf8(path).c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    Database db(raw);
    db.schemaStatus = schemaStatus;
    db.Check(rc);
    return db;
}

// A new phone book is built under a temporary name and moved into place, so that a
// failure half-way never leaves a file that looks like a phone book but is not one.
void CreatePhoneBook(const std::string& path)
{
    std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    char temporary[MAX_PATH];
    if (!GetTempFileNameA(folder.c_str(), "pbk", 0, temporary)) {
        DWORD error = GetLastError();
        if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
            Fail(DIRSTORE_DISK_FULL);
        Fail(error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? DIRSTORE_CANNOT_CREATE
                                                                           : DIRSTORE_CANNOT_OPEN);
    }
    try {
        {
            Database db = OpenDatabase(temporary, SQLITE_OPEN_READWRITE, DIRSTORE_UNEXPECTED);
            std::string sql = "PRAGMA synchronous = FULL; BEGIN IMMEDIATE;";
            sql += kCreateTables;
            sql += kChangeTables;
            sql += "INSERT INTO changes_told(since) VALUES(0);";
            sql += kUntoldChanges;
            for (const TagInfo& tag : kTags)
                sql += std::string(tag.create) + ";";
            sql += "PRAGMA application_id = " + std::to_string(static_cast<int32_t>(kApplicationId)) + ";";
            sql += "PRAGMA user_version = " + std::to_string(kFormatVersion) + "; COMMIT;";
            db.Execute(sql.c_str());
        }
        if (!MoveFileExA(temporary, path.c_str(), MOVEFILE_WRITE_THROUGH)) {
            DWORD error = GetLastError();
            // Another program made it first: use theirs.
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
                Fail(DIRSTORE_CANNOT_CREATE);
            DeleteFileA(temporary);
        }
    } catch (...) {
        DeleteFileA(temporary);
        throw;
    }
}

// A mapping of the file while one statement walks all of it (the integrity check, a count
// or a scan of the table): under Wine such a walk takes several times longer through the
// file's reads. The mapping goes before the walk returns, still under the transaction's
// lock (SQLite unmaps at once when the size goes back to 0 while no statement runs): on
// Windows a mapped file cannot be cut, so another program could not roll back a hot
// journal. Where no mapping can be had (a 32-bit process short of address space) SQLite
// reads the file as before. Made before the walk's Query, so that it goes after it.
class WholeFileMapping {
public:
    explicit WholeFileMapping(const Database& db) : db_(db) { db_.Execute("PRAGMA mmap_size = 268435456"); }
    ~WholeFileMapping() { sqlite3_exec(db_.Get(), "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr); }
    WholeFileMapping(const WholeFileMapping&) = delete;
    WholeFileMapping& operator=(const WholeFileMapping&) = delete;

private:
    const Database& db_;
};

}  // namespace

std::unique_ptr<FileStore> FileStore::Open(const std::string& path, bool readOnlyAttribute)
{
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            Fail(DIRSTORE_CANNOT_OPEN);
        CreatePhoneBook(path);
    }
    uint32_t version = ReadFormatVersion(path);
    auto book = std::make_unique<FileStore>(path, readOnlyAttribute, version);
    book->Connect();
    book->Validate();
    return book;
}

bool FileStore::LooksWritable(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    if (ReadFormatVersion(path) > kFormatVersion)
        return false;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

FileStore::FileStore(std::string path, bool readOnlyAttribute, uint32_t version)
    : path_(std::move(path)),
      readOnlyAttribute_(readOnlyAttribute),
      readOnly_(readOnlyAttribute),
      newer_(version > kFormatVersion),
      version_(version)
{
}

FileStore::~FileStore()
{
    statements_.clear();  // before the connection closes
}

void FileStore::Connect()
{
    int flags = readOnly_ || newer_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    db_ = OpenDatabase(path_, flags, newer_ ? DIRSTORE_NEWER_VERSION : DIRSTORE_DAMAGED);
    sqlite3* db = db_.Get();
    // A file we may not write is opened read-only by SQLite without a word.
    readOnly_ = readOnly_ || sqlite3_db_readonly(db, "main") == 1;
    sqlite3_busy_timeout(db, kLockWait);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    db_.Execute("PRAGMA synchronous = FULL; PRAGMA cell_size_check = ON; PRAGMA cache_size = -8192");
    if (WriteRefusal() == DIRSTORE_OK)
        writerTurns_.Attach(path_);
    uint32_t volume;
    uint64_t index;
    if (FileIdentity(path_, &volume, &index))
        identity_ = static_cast<int64_t>((volume * 2654435761u ^ index ^ index >> 32) & 0x7FFFFFFF) << 32;
    // SQLite keeps the change counter only outside WAL mode: a book another program put in
    // that mode is put back when this program may write it, else its revisions are this
    // connection's own, so that its positions go stale with the connection.
    if (JournalMode() == "wal" && WriteRefusal() == DIRSTORE_OK) {
        try {
            db_.Execute("PRAGMA journal_mode = DELETE");
        } catch (const StoreError&) {
            // Another program has it open: read as it is.
        }
    }
    if (JournalMode() == "wal") {
        static int64_t connections = 0;
        walConnection_ = ++connections;
    }
}

std::string FileStore::JournalMode()
{
    Query mode(Sql("PRAGMA journal_mode"));
    const char* text = mode.Step() ? mode.Text(0) : nullptr;
    return text ? text : "";
}

void FileStore::Validate()
{
    try {
        Begin(false);
        {
            Query tables(Sql("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'entries'"));
            if (!tables.Step() || tables.Int(0) != 1)
                Fail(db_.schemaStatus);
        }
        // Every column the store uses must be there.
        {
            Query columns(Sql(version_ >= 3   ? "SELECT id, marked, record_id, last_name, first_name, company, record,"
                                                " checksum, changed FROM entries LIMIT 0"
                              : version_ == 2 ? "SELECT id, marked, record_id, last_name, first_name, company, record,"
                                                " checksum FROM entries LIMIT 0"
                                              : "SELECT id, marked, record_id, last_name, first_name, company, record"
                                                " FROM entries LIMIT 0"));
            columns.Run();
        }
        CheckFileLength();
        Commit();
    } catch (...) {
        Abandon(false);
    }
}

// SQLite reads the missing end of a file cut inside its last page as zeros, and its own
// integrity check passes: the length the header gives is checked here, under the read
// lock and after any half-done change of a program that died was undone.
void FileStore::CheckFileLength()
{
    FileHeader file = ReadHeader(path_);
    const unsigned char* header = file.bytes;
    bool wal = header[18] == 2 || header[19] == 2;  // the pages may be in the write-ahead log
    if (file.length < sizeof file.bytes || wal)
        return;
    uint32_t pageSize = uint32_t(header[16]) << 8 | header[17];
    if (pageSize == 1)
        pageSize = 65536;
    bool countValid = BigEndian32(header + 24) == BigEndian32(header + 92);
    uint64_t expected = uint64_t(BigEndian32(header + 28)) * pageSize;
    if (pageSize < 512 || file.fileSize % pageSize != 0 || (countValid && file.fileSize < expected))
        Fail(DIRSTORE_DAMAGED);
}

WORD FileStore::WriteRefusal() const
{
    if (newer_)
        return DIRSTORE_NEWER_VERSION;
    return readOnly_ ? DIRSTORE_READ_ONLY : DIRSTORE_OK;
}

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

// Changes are told from the revision this transaction starts at.
void FileStore::UpgradeFormat(int64_t counter)
{
    if (version_ >= kFormatVersion)
        return;
    if (version_ < 2)
        db_.Execute(kUpgradeToVersion2);
    db_.Execute(kUpgradeToVersion3);
    db_.Execute(kChangeTables);
    {
        Query told(Sql("INSERT INTO changes_told(since) VALUES(?1)"));
        told.Bind(1, counter).Run();
    }
    db_.Execute(("PRAGMA user_version = " + std::to_string(kFormatVersion)).c_str());
    version_ = kFormatVersion;
    upgraded_ = true;
}

Statement& FileStore::Sql(const std::string& sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return *found->second;
    auto statement = std::make_unique<Statement>(db_, sql);
    return *statements_.emplace(sql, std::move(statement)).first->second;
}

// Read through SQLite's own handle, under the transaction's lock.
int64_t FileStore::HeaderCounter()
{
    sqlite3_file* file = nullptr;
    db_.Check(sqlite3_file_control(db_.Get(), "main", SQLITE_FCNTL_FILE_POINTER, &file));
    unsigned char bytes[4];
    if (!file || !file->pMethods || file->pMethods->xRead(file, bytes, sizeof bytes, 24) != SQLITE_OK)
        Fail(DIRSTORE_IO_ERROR);
    return BigEndian32(bytes);
}

int64_t FileStore::ChangeCounter()
{
    if (walConnection_) {
        Query version(Sql("PRAGMA data_version"));
        version.Step();
        return -(walConnection_ << 32 | version.Int(0));
    }
    return identity_ | HeaderCounter();
}

BookState FileStore::Begin(bool writing)
{
    if (!db_.Get())
        Connect();
    upgraded_ = false;
    if (writing) {
        if (WORD refusal = WriteRefusal())
            Fail(refusal);
        DWORD started = GetTickCount();
        if (!writerTurns_.Take(kLockWait))
            Fail(DIRSTORE_BUSY);
        turnHeld_ = true;
        // The wait for SQLite's lock gets what is left of the same bound.
        DWORD waited = GetTickCount() - started;
        sqlite3_busy_timeout(db_.Get(), static_cast<int>(waited < kLockWait ? kLockWait - waited : 1));
    }
    db_.Execute(writing ? "BEGIN IMMEDIATE" : "BEGIN");
    {
        // Read in every transaction: a newer program may have changed the format meanwhile.
        Query format(Sql("PRAGMA user_version"));
        format.Step();
        version_ = static_cast<uint32_t>(format.Int(0));
    }
    if (version_ > kFormatVersion) {
        newer_ = true;
        db_.schemaStatus = DIRSTORE_NEWER_VERSION;
    }
    begun_ = {ChangeCounter(), FileLength()};
    // SQLite trusts the pages it holds while the counter stays: a file that something else
    // than a commit changed is read anew, through a new connection.
    if (connectionSaw_.revision == begun_.revision && connectionSaw_.length != begun_.length && begun_.revision >= 0) {
        End("ROLLBACK");
        statements_.clear();
        db_ = Database();
        connectionSaw_ = {};
        return Begin(writing);
    }
    connectionSaw_ = begun_;
    if (writing) {
        if (WORD refusal = WriteRefusal())
            Fail(refusal);
        // In WAL mode the counter stands still: rows are marked as the header has it.
        int64_t counter = HeaderCounter();
        UpgradeFormat(counter);
        TellChanges(counter);
        // The header written by every writer, so that its commit moves the change counter
        // by exactly one even when nothing else changes.
        db_.Execute(("PRAGMA user_version = " + std::to_string(version_)).c_str());
        committing_ = counter + 1;
    }
    return begun_;
}

BookState FileStore::Commit()
{
    bool wrote = turnHeld_;
    // The length is read before the lock goes: a write of another program after it moves
    // the counter, which accounts for any length.
    BookState committed = begun_;
    if (wrote && !walConnection_) {
        committed.revision = identity_ | committing_;
        Query told(Sql("UPDATE changes_told SET writing = -1"));
        told.Run();
    }
    db_.Execute("COMMIT");
    if (wrote)
        committed.length = FileLength();
    End(nullptr);
    connectionSaw_ = committed;
    return committed;
}

// Another program's commits move the counter; anything else that changed the file leaves
// the counter where it was or takes it back, or the file is another one.
bool FileStore::Doubts(const BookState& last, const BookState& now) const
{
    // In WAL mode revisions are this connection's own and the file's length moves with
    // checkpoints.
    if (last.revision < 0 || now.revision < 0)
        return false;
    int64_t lastCounter = last.revision & kCounterMask, counter = now.revision & kCounterMask;
    return (last.revision & ~kCounterMask) != (now.revision & ~kCounterMask) || counter < lastCounter ||
           (counter == lastCounter && now.length != last.length);
}

uint64_t FileStore::FileLength()
{
    sqlite3_file* file = nullptr;
    db_.Check(sqlite3_file_control(db_.Get(), "main", SQLITE_FCNTL_FILE_POINTER, &file));
    sqlite3_int64 size = 0;
    if (!file || !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        Fail(DIRSTORE_IO_ERROR);
    return static_cast<uint64_t>(size);
}

void FileStore::Abandon(bool)
{
    End("ROLLBACK");
    throw;
}

void FileStore::End(const char* sql) noexcept
{
    if (sql && db_.Get() && !sqlite3_get_autocommit(db_.Get()))
        sqlite3_exec(db_.Get(), sql, nullptr, nullptr, nullptr);
    if (turnHeld_) {
        sqlite3_busy_timeout(db_.Get(), static_cast<int>(kLockWait));
        writerTurns_.Give();
        turnHeld_ = false;
    }
}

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
void FileStore::List(Order order, Field first, Field second, Listing& listing)
{
    std::string sql = order == Order::Physical ? "SELECT id, marked" : "SELECT id, 0";
    for (Field field : {first, second})
        sql += std::string(", ") + (field == Field::None ? "NULL" : kColumns[static_cast<size_t>(field)]);
    if (order == Order::Physical) {
        sql += version_ >= 2 ? ", CASE WHEN checksum IS NULL THEN NULL ELSE record END" : ", NULL";
        sql += " FROM entries ORDER BY id";
    } else {
        const char* const* keys = kTagKeyColumns[static_cast<size_t>(order) - 1];
        sql += std::string(", NULL, ") + keys[0] + ", " + (keys[1] ? keys[1] : "NULL");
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
        } else if (!query.IsNull(4)) {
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

std::vector<int64_t> FileStore::MarkedRows()
{
    std::vector<int64_t> marked;
    Query query(Sql("SELECT id FROM entries WHERE marked = 1 ORDER BY id"));
    while (query.Step())
        marked.push_back(query.Int(0));
    return marked;
}

namespace {

// Binds the record's keys to ?1..?4 and its checksum to the given parameter.
void BindKeysAndChecksum(Query& query, const PhoneBookRecord& record, int checksumParameter)
{
    RecordKeys keys = KeysOf(record);
    query.Bind(1, keys.recordId.data(), keys.recordId.size())
        .Bind(2, keys.lastName.data(), keys.lastName.size())
        .Bind(3, keys.firstName.data(), keys.firstName.size())
        .Bind(4, keys.company.data(), keys.company.size())
        .Bind(checksumParameter, static_cast<int64_t>(RecordChecksum(&record, sizeof record)));
}

}  // namespace

// The keys and the checksum go in the same statement as the record they come from.
int64_t FileStore::WriteRow(int64_t row, const PhoneBookRecord& record)
{
    {
        Query query(Sql(row ? "UPDATE entries SET marked = 0, record_id = ?1, last_name = ?2, first_name = ?3,"
                              " company = ?4, record = ?5, checksum = ?6, changed = ?7 WHERE id = ?8"
                            : "INSERT INTO entries(marked, record_id, last_name, first_name, company, record,"
                              " checksum, changed) VALUES(0, ?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
        BindKeysAndChecksum(query, record, 6);
        query.BindBlob(5, &record, sizeof record).Bind(7, committing_);
        if (row)
            query.Bind(8, row);
        query.Run();
    }
    if (sqlite3_changes(db_.Get()) != 1)
        return 0;
    return row ? row : sqlite3_last_insert_rowid(db_.Get());
}

bool FileStore::MarkRow(int64_t row)
{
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
    for (const TagInfo& tag : kTags)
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
    int64_t mark = query.Int(1);
    if (mark != 0 && mark != 1)
        Fail(DIRSTORE_DAMAGED);
    stored->marked = mark == 1;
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
void FileStore::ScanRows(const RowVisitor& visit)
{
    WholeFileMapping mapping(db_);
    Query query(Sql(RowSql("ORDER BY id")));
    StoredRow stored;
    while (query.Step()) {
        WORD status = RowColumns(query, &stored) ? DIRSTORE_OK : DIRSTORE_DAMAGED;
        visit(query.Int(7), stored, status);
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

// Entries of a version 1 book get their checksums, and their keys as this version cuts
// them, in the pack after the upgrade.
void FileStore::ChecksumOldEntries()
{
    if (!HasIndex("entries_unchecked"))
        return;
    std::vector<int64_t> rows;
    {
        Query query(Sql("SELECT id FROM entries INDEXED BY entries_unchecked WHERE checksum IS NULL"));
        while (query.Step())
            rows.push_back(query.Int(0));
    }
    for (int64_t row : rows) {
        PhoneBookRecord record;
        {
            Query query(Sql("SELECT record FROM entries WHERE id = ?1"));
            query.Bind(1, row);
            if (!query.Step() || query.Bytes(0) != sizeof record)
                Fail(DIRSTORE_DAMAGED);
            memcpy(&record, query.Blob(0), sizeof record);
        }
        Query update(Sql("UPDATE entries SET record_id = ?1, last_name = ?2, first_name = ?3, company = ?4,"
                         " checksum = ?5, changed = ?7 WHERE id = ?6"));
        BindKeysAndChecksum(update, record, 5);
        update.Bind(6, row).Bind(7, committing_).Run();
    }
    db_.Execute("DROP INDEX entries_unchecked");
}

bool FileStore::HasOldEntries()
{
    return HasIndex("entries_unchecked");
}

void FileStore::RemoveRows(const std::vector<int64_t>& rows)
{
    for (int64_t row : rows) {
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

bool FileStore::ChangesSince(int64_t revision, size_t most, std::vector<int64_t>* changed, std::vector<int64_t>* removed)
{
    // Another file in its place, WAL mode's own numbers, or a book that keeps no changes.
    if (walConnection_ || version_ < 3 || (revision & ~kCounterMask) != identity_)
        return false;
    int64_t since = revision & kCounterMask;
    {
        Query told(Sql("SELECT since FROM changes_told"));
        if (!told.Step() || told.Int(0) > since)
            return false;
    }
    changed->clear();
    removed->clear();
    {
        Query rows(Sql("SELECT id FROM entries WHERE changed > ?1 LIMIT ?2"));
        rows.Bind(1, since).Bind(2, static_cast<int64_t>(most) + 1);
        while (rows.Step())
            changed->push_back(rows.Int(0));
    }
    Query rows(Sql("SELECT id FROM removed_rows WHERE revision > ?1"));
    rows.Bind(1, since);
    while (rows.Step())
        removed->push_back(rows.Int(0));
    if (changed->size() + removed->size() > most)
        return false;
    std::sort(changed->begin(), changed->end());
    std::sort(removed->begin(), removed->end());
    return true;
}

}  // namespace dirstore
