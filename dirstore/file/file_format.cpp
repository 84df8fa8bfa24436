// Phone book files: made, opened, checked for what they are, and brought to this version's
// format.
#include <cstring>
#include <string>
#include <vector>

#include "dirstore.h"
#include "file/file_schema.h"
#include "file/file_store.h"
#include "file/held_writes_vfs.h"
#include "file_bytes.h"
#include "core/record_keys.h"

namespace dirstore {

using namespace file_schema;

namespace file_schema {

// Each index holds its keys, the row id and the keys' check, so that a listing reads and
// verifies every line from the index alone, in the order the row id keeps for equal keys.
const TagIndex kTags[3] = {
    {"tag_record_id",
     "CREATE INDEX IF NOT EXISTS tag_record_id ON entries(record_id COLLATE NOCASE, id, record_id_check)",
     "record_id COLLATE NOCASE, id"},
    {"tag_name",
     "CREATE INDEX IF NOT EXISTS tag_name ON entries(last_name COLLATE NOCASE, first_name COLLATE NOCASE, id,"
     " name_check)",
     "last_name COLLATE NOCASE, first_name COLLATE NOCASE, id"},
    {"tag_company", "CREATE INDEX IF NOT EXISTS tag_company ON entries(company COLLATE NOCASE, id, company_check)",
     "company COLLATE NOCASE, id"},
};

const char* const kKeyChecks[3] = {"record_id_check", "name_check", "company_check"};

const TagIndex& TagOf(Order order)
{
    return kTags[static_cast<size_t>(order) - 1];
}

const char* const kColumns[4] = {"record_id", "last_name", "first_name", "company"};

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
    " changed INTEGER NOT NULL DEFAULT 0,"
    " record_id_check INTEGER,"
    " name_check INTEGER,"
    " company_check INTEGER);"
    "CREATE INDEX entries_marked ON entries(marked);";

const char kChangeTables[] =
    "CREATE INDEX entries_changed ON entries(changed);"
    "CREATE TABLE removed_rows(id INTEGER NOT NULL, revision INTEGER NOT NULL);"
    "CREATE INDEX removed_rows_revision ON removed_rows(revision);"
    "CREATE TABLE changes_told(since INTEGER NOT NULL);";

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

const char kHistoryTables[] =
    "CREATE TABLE history("
    " number INTEGER PRIMARY KEY,"
    " at INTEGER NOT NULL,"
    " who TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " entry_row INTEGER NOT NULL,"
    " shown_id TEXT NOT NULL,"
    " shown_last TEXT NOT NULL,"
    " shown_first TEXT NOT NULL,"
    " had_before INTEGER NOT NULL,"
    " marked INTEGER,"
    " record_id TEXT,"
    " last_name TEXT,"
    " first_name TEXT,"
    " company TEXT,"
    " record BLOB,"
    " checksum INTEGER,"
    " record_id_check INTEGER,"
    " name_check INTEGER,"
    " company_check INTEGER);"
    "CREATE INDEX history_row ON history(entry_row, number);"
    "CREATE TABLE history_kept(days INTEGER NOT NULL, since INTEGER NOT NULL);";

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

void BindKeyChecks(Query& query, int64_t row, const RecordKeys& keys, int firstParameter)
{
    query.Bind(firstParameter, static_cast<int64_t>(KeyCheck(row, keys.recordId, {})))
        .Bind(firstParameter + 1, static_cast<int64_t>(KeyCheck(row, keys.lastName, keys.firstName)))
        .Bind(firstParameter + 2, static_cast<int64_t>(KeyCheck(row, keys.company, {})));
}

}  // namespace file_schema

namespace {

// What a version 1 book needs to become version 2; its entries get their checksums as they
// are written, the rest at the next pack, found through the partial index.
const char kUpgradeToVersion2[] =
    "ALTER TABLE entries ADD COLUMN checksum INTEGER;"
    "CREATE INDEX entries_unchecked ON entries(id) WHERE checksum IS NULL;"
    "PRAGMA user_version = 2;";

const char kUpgradeToVersion3[] = "ALTER TABLE entries ADD COLUMN changed INTEGER NOT NULL DEFAULT 0;";

// Version 4 ties each tag's keys to their row in the tag's index; every row gets its checks.
const char kUpgradeToVersion4[] =
    "ALTER TABLE entries ADD COLUMN record_id_check INTEGER;"
    "ALTER TABLE entries ADD COLUMN name_check INTEGER;"
    "ALTER TABLE entries ADD COLUMN company_check INTEGER;";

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
    int rc = sqlite3_open_v2(Utf8(path).c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, HeldWritesVfs());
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
            sql += kHistoryTables;
            sql += "INSERT INTO history_kept(days, since) VALUES(" + std::to_string(kDefaultKeptDays) + ", 0);";
            for (const TagIndex& tag : kTags)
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
    // A restore's table of what to put back, and the sorts of big statements, stay in memory:
    // under Wine a temporary file is many times slower.
    db_.Execute("PRAGMA synchronous = FULL; PRAGMA cell_size_check = ON; PRAGMA cache_size = -8192;"
                " PRAGMA temp_store = MEMORY");
    if (WriteRefusal() == DIRSTORE_OK)
        writers_.Attach(path_);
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
    if (JournalMode() == "wal")
        walConnection_ = NewWalConnection();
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
        CheckColumns();
        CheckFileLength();
        Commit();
    } catch (...) {
        Abandon(false);
    }
}

// Every column the store uses must be there as this store made it: a flipped bit in the
// table's definition (INTEGER PRIMARY KEY become IOTEGER) would have SQLite read the rows
// as another table's.
void FileStore::CheckColumns()
{
    struct Column {
        const char* name;
        const char* type;
        uint32_t since;  // the format version that added it
    };
    static const Column kExpected[] = {
        {"id", "INTEGER", 1},        {"marked", "INTEGER", 1},   {"record_id", "TEXT", 1},
        {"last_name", "TEXT", 1},    {"first_name", "TEXT", 1},  {"company", "TEXT", 1},
        {"record", "BLOB", 1},       {"checksum", "INTEGER", 2}, {"changed", "INTEGER", 3},
        {"record_id_check", "INTEGER", 4}, {"name_check", "INTEGER", 4}, {"company_check", "INTEGER", 4},
    };
    size_t found = 0, expected = 0;
    for (const Column& column : kExpected)
        expected += version_ >= column.since;
    Query columns(Sql("SELECT name, type, pk FROM pragma_table_info('entries')"));
    while (columns.Step()) {
        const char* name = columns.Text(0);
        const char* type = columns.Text(1);
        for (const Column& column : kExpected) {
            if (!name || strcmp(name, column.name) != 0 || version_ < column.since)
                continue;
            bool key = strcmp(column.name, "id") == 0;
            if (!type || strcmp(type, column.type) != 0 || columns.Int(2) != (key ? 1 : 0))
                Fail(db_.schemaStatus);
            ++found;
        }
    }
    if (found != expected)
        Fail(db_.schemaStatus);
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


// Changes are told from the revision this transaction starts at, and kept from its moment.
void FileStore::UpgradeFormat(int64_t counter)
{
    if (version_ >= kFormatVersion)
        return;
    // Only the steps that rewrite rows call for the whole book's check.
    upgraded_ = version_ < 4;
    if (version_ < 2)
        db_.Execute(kUpgradeToVersion2);
    if (version_ < 3) {
        db_.Execute(kUpgradeToVersion3);
        db_.Execute(kChangeTables);
        Query told(Sql("INSERT INTO changes_told(since) VALUES(?1)"));
        told.Bind(1, counter).Run();
    }
    if (version_ < 4) {
        db_.Execute(kUpgradeToVersion4);
        CheckEveryRowsKeys();
    }
    db_.Execute(kHistoryTables);
    Query kept(Sql("INSERT INTO history_kept(days, since) VALUES(?1, ?2)"));
    kept.Bind(1, kDefaultKeptDays).Bind(2, now_).Run();
    db_.Execute(("PRAGMA user_version = " + std::to_string(kFormatVersion)).c_str());
    version_ = kFormatVersion;
}

// Every row gets the checks of its keys, and the tags the book has are made anew with them.
void FileStore::CheckEveryRowsKeys()
{
    std::vector<const TagIndex*> tags;
    for (const TagIndex& tag : kTags) {
        if (HasIndex(tag.index)) {
            tags.push_back(&tag);
            db_.Execute(("DROP INDEX " + std::string(tag.index)).c_str());
        }
    }
    // In runs of rows read before any of them is written.
    struct Keys {
        int64_t row;
        std::string texts[4];
    };
    std::vector<Keys> run;
    for (int64_t after = 0;; after = run.back().row) {
        run.clear();
        {
            Query rows(Sql("SELECT id, record_id, last_name, first_name, company FROM entries WHERE id > ?1"
                           " ORDER BY id LIMIT 10000"));
            rows.Bind(1, after);
            while (rows.Step()) {
                run.push_back({rows.Int(0), {}});
                for (int i = 0; i < 4; ++i) {
                    const char* text = rows.Text(1 + i);
                    run.back().texts[i].assign(text ? text : "", text ? static_cast<size_t>(rows.Bytes(1 + i)) : 0);
                }
            }
        }
        if (run.empty())
            break;
        for (const Keys& keys : run) {
            Query update(Sql("UPDATE entries SET record_id_check = ?1, name_check = ?2, company_check = ?3 WHERE id = ?4"));
            BindKeyChecks(update, keys.row, RecordKeys{keys.texts[0], keys.texts[1], keys.texts[2], keys.texts[3]}, 1);
            update.Bind(4, keys.row).Run();
        }
    }
    for (const TagIndex* tag : tags)
        db_.Execute(tag->create);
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
                         " checksum = ?5, changed = ?7, record_id_check = ?8, name_check = ?9, company_check = ?10"
                         " WHERE id = ?6"));
        BindKeysAndChecksum(update, record, 5);
        BindKeyChecks(update, row, KeysOf(record), 8);
        update.Bind(6, row).Bind(7, committing_).Run();
    }
    db_.Execute("DROP INDEX entries_unchecked");
}

Statement& FileStore::Sql(const std::string& sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return *found->second;
    auto statement = std::make_unique<Statement>(db_, sql);
    return *statements_.emplace(sql, std::move(statement)).first->second;
}

}  // namespace dirstore
