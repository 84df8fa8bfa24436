// Opening, creating and checking phone book files, and every store operation on them.
//
// Physical positions are the rank of an entry's rowid: appends get a larger rowid than any
// before, and packing only deletes rows, so it never has to rewrite the entries after a
// gap. Ranks and tag positions come from per-connection lists of rowids in each order,
// built from a narrow index (or while listing) and kept while PRAGMA data_version says
// no other connection has committed; this connection's own changes update them.
#include "phone_book.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dirstore.h"
#include "record_keys.h"

namespace dirstore {
namespace {

struct TagInfo {
    const char* name;
    const char* index;
    const char* create;
    const char* orderBy;
};

// Letter case is ignored in the order; the rowid last keeps equal keys in physical order.
const TagInfo kTags[] = {
    {"RECORDID", "tag_record_id", "CREATE INDEX IF NOT EXISTS tag_record_id ON entries(record_id COLLATE NOCASE)",
     "record_id COLLATE NOCASE, id"},
    {"NAME", "tag_name",
     "CREATE INDEX IF NOT EXISTS tag_name ON entries(last_name COLLATE NOCASE, first_name COLLATE NOCASE)",
     "last_name COLLATE NOCASE, first_name COLLATE NOCASE, id"},
    {"COMPANY", "tag_company", "CREATE INDEX IF NOT EXISTS tag_company ON entries(company COLLATE NOCASE)",
     "company COLLATE NOCASE, id"},
};

struct FieldInfo {
    const char* name;
    const char* column;
    size_t size;  // of the record's array, terminator included
};

const FieldInfo kFields[] = {
    {"RECORDID", "record_id", sizeof(PhoneBookRecord::recordId)},
    {"LASTNAME", "last_name", sizeof(PhoneBookRecord::lastName)},
    {"FIRSTNAME", "first_name", sizeof(PhoneBookRecord::firstName)},
    {"COMPANY", "company", sizeof(PhoneBookRecord::company)},
};

const char kCreateTables[] =
    "CREATE TABLE entries("
    " id INTEGER PRIMARY KEY,"
    " marked INTEGER NOT NULL DEFAULT 0,"
    " record_id TEXT NOT NULL,"
    " last_name TEXT NOT NULL,"
    " first_name TEXT NOT NULL,"
    " company TEXT NOT NULL,"
    " record BLOB NOT NULL CHECK (length(record) = 1099),"
    " checksum INTEGER);"
    "CREATE INDEX entries_marked ON entries(marked);";

// What a version 1 book needs to become version 2; its entries get their checksums as they
// are written, the rest at the next pack, found through the partial index.
const char kUpgradeToVersion2[] =
    "ALTER TABLE entries ADD COLUMN checksum INTEGER;"
    "CREATE INDEX entries_unchecked ON entries(id) WHERE checksum IS NULL;"
    "PRAGMA user_version = 2;";

std::unique_ptr<PhoneBook> cachedBook;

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

std::string FullPath(const char* path)
{
    char buffer[MAX_PATH];
    DWORD length = GetFullPathNameA(path, MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH)
        Fail(DIRSTORE_CANNOT_OPEN);
    return buffer;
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
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(GetLastError() == ERROR_SHARING_VIOLATION ? DIRSTORE_BUSY : DIRSTORE_CANNOT_OPEN);
    FileHeader header;
    LARGE_INTEGER size{};
    BOOL read = GetFileSizeEx(file, &size) && ReadFile(file, header.bytes, sizeof header.bytes, &header.length, nullptr);
    CloseHandle(file);
    if (!read)
        Fail(DIRSTORE_IO_ERROR);
    header.fileSize = static_cast<uint64_t>(size.QuadPart);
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

}  // namespace

bool OrderByTag(const char* tag, Order* order)
{
    if (!tag) {
        *order = Order::Physical;
        return true;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (lstrcmpiA(tag, kTags[i].name) == 0) {
            *order = static_cast<Order>(i + 1);
            return true;
        }
    }
    return false;
}

bool FieldByName(const char* name, Field* field)
{
    if (!name) {
        *field = Field::None;
        return true;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (lstrcmpiA(name, kFields[i].name) == 0) {
            *field = static_cast<Field>(i);
            return true;
        }
    }
    return false;
}

const char* TagName(WORD index)
{
    return index < 3 ? kTags[index].name : "";
}

const char* FieldName(WORD index)
{
    return index < 4 ? kFields[index].name : "";
}

PhoneBook& PhoneBook::Open(const char* path)
{
    if (!path || !*path)
        Fail(DIRSTORE_BAD_ARGUMENT);
    std::string full = FullPath(path);
    DWORD attributes = GetFileAttributesA(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            Fail(DIRSTORE_CANNOT_OPEN);
        CreatePhoneBook(full);
        attributes = GetFileAttributesA(full.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            Fail(DIRSTORE_CANNOT_OPEN);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        Fail(DIRSTORE_CANNOT_OPEN);
    // Wine running as root writes to read-only files all the same: the attribute decides.
    bool readOnlyAttribute = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (cachedBook && lstrcmpiA(cachedBook->path_.c_str(), full.c_str()) == 0 &&
        cachedBook->readOnlyAttribute_ == readOnlyAttribute)
        return *cachedBook;
    cachedBook.reset();
    uint32_t version = ReadFormatVersion(full);
    auto book = std::make_unique<PhoneBook>(full, readOnlyAttribute, version);
    book->Connect();
    book->Validate();
    cachedBook = std::move(book);
    return *cachedBook;
}

void PhoneBook::CloseCached()
{
    cachedBook.reset();
}

bool PhoneBook::IsOurs(const char* path)
{
    try {
        PhoneBook& book = Open(path);
        try {
            // Another program may have made the book newer since this one looked.
            Transaction transaction(book, Transaction::Read);
            transaction.Commit();
        } catch (const StoreError& error) {
            if (error.status != DIRSTORE_BUSY)
                throw;
        }
        return book.IsWritable();
    } catch (const StoreError& error) {
        if (error.status != DIRSTORE_BUSY)
            throw;
    }
    // Locked by another program at this moment: what the file says of itself.
    std::string full = FullPath(path);
    DWORD attributes = GetFileAttributesA(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    if (ReadFormatVersion(full) > kFormatVersion)
        return false;
    HANDLE file = CreateFileA(full.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

PhoneBook::PhoneBook(std::string path, bool readOnlyAttribute, uint32_t version)
    : path_(std::move(path)),
      readOnlyAttribute_(readOnlyAttribute),
      readOnly_(readOnlyAttribute),
      newer_(version > kFormatVersion),
      version_(version)
{
}

PhoneBook::~PhoneBook()
{
    statements_.clear();  // before the connection closes
}

void PhoneBook::Connect()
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
    if (IsWritable())
        writerTurns_.Attach(path_);
}

void PhoneBook::Validate()
{
    Transaction transaction(*this, Transaction::Read);
    {
        Query tables(Sql("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'entries'"));
        if (!tables.Step() || tables.Int(0) != 1)
            Fail(db_.schemaStatus);
    }
    // Every column the store uses must be there.
    {
        Query columns(Sql(version_ >= 2 ? "SELECT id, marked, record_id, last_name, first_name, company, record, checksum"
                                          " FROM entries LIMIT 0"
                                        : "SELECT id, marked, record_id, last_name, first_name, company, record"
                                          " FROM entries LIMIT 0"));
        columns.Run();
    }
    CheckFileLength();
    RenewBaseline();
    transaction.Commit();
}

// SQLite reads the missing end of a file cut inside its last page as zeros, and its own
// integrity check passes: the length the header gives is checked here, under the read
// lock and after any half-done change of a program that died was undone.
void PhoneBook::CheckFileLength()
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

void PhoneBook::RequireWritable() const
{
    if (newer_)
        Fail(DIRSTORE_NEWER_VERSION);
    if (readOnly_)
        Fail(DIRSTORE_READ_ONLY);
}

void PhoneBook::RequireBaseline() const
{
    if (dataVersion_ != baseline_)
        Fail(DIRSTORE_CHANGED_ELSEWHERE);
}

void PhoneBook::UpgradeFormat()
{
    if (version_ >= kFormatVersion)
        return;
    db_.Execute(kUpgradeToVersion2);
    version_ = kFormatVersion;
}

Statement& PhoneBook::Sql(const std::string& sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return *found->second;
    auto statement = std::make_unique<Statement>(db_, sql);
    return *statements_.emplace(sql, std::move(statement)).first->second;
}

void PhoneBook::OnTransactionStart(bool writing)
{
    int64_t current;
    {
        Query version(Sql("PRAGMA data_version"));
        version.Step();
        current = version.Int(0);
    }
    if (current != dataVersion_) {
        ForgetOrders(false);
        // A newer program may have changed the format meanwhile: never write it then.
        Query format(Sql("PRAGMA user_version"));
        format.Step();
        version_ = static_cast<uint32_t>(format.Int(0));
        if (version_ > kFormatVersion) {
            newer_ = true;
            db_.schemaStatus = DIRSTORE_NEWER_VERSION;
        }
    }
    dataVersion_ = current;
    if (writing) {
        RequireWritable();
        UpgradeFormat();
    }
}

void PhoneBook::ForgetOrders(bool keepPhysical) noexcept
{
    for (size_t i = keepPhysical ? 1 : 0; i < 4; ++i) {
        orders_[i].built = false;
        std::vector<int64_t>().swap(orders_[i].rowids);
    }
}

const std::vector<int64_t>& PhoneBook::Rowids(Order order)
{
    OrderList& list = orders_[static_cast<size_t>(order)];
    if (list.built)
        return list.rowids;
    list.rowids.clear();
    if (order == Order::Physical) {
        // Two walks of the narrow index on the mark, each in rowid order, merged.
        std::vector<int64_t> byMark[2];
        for (int marked = 0; marked < 2; ++marked) {
            Query query(Sql("SELECT id FROM entries WHERE marked = ?1 ORDER BY id"));
            query.Bind(1, marked);
            while (query.Step())
                byMark[marked].push_back(query.Int(0));
        }
        list.rowids.resize(byMark[0].size() + byMark[1].size());
        std::merge(byMark[0].begin(), byMark[0].end(), byMark[1].begin(), byMark[1].end(), list.rowids.begin());
    } else {
        Query query(Sql(std::string("SELECT id FROM entries ORDER BY ") + kTags[static_cast<size_t>(order) - 1].orderBy));
        while (query.Step())
            list.rowids.push_back(query.Int(0));
    }
    list.built = true;
    return list.rowids;
}

int64_t PhoneBook::RowidAt(Order order, DWORD position)
{
    const std::vector<int64_t>& rowids = Rowids(order);
    if (position == 0)
        Fail(DIRSTORE_NOT_FOUND);
    if (position > rowids.size()) {
        // An order shorter than the table is a damaged index, not a missing entry.
        Fail(position <= RealCount() ? DIRSTORE_DAMAGED : DIRSTORE_NOT_FOUND);
    }
    return rowids[position - 1];
}

DWORD PhoneBook::RealCount()
{
    Query query(Sql("SELECT count(*) FROM entries NOT INDEXED"));
    query.Step();
    return static_cast<DWORD>(query.Int(0));
}

bool PhoneBook::HasIndex(const char* name)
{
    Query query(Sql("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = ?1"));
    query.Bind(1, name, strlen(name));
    return query.Step() && query.Int(0) > 0;
}

int64_t PhoneBook::FindRowid(const char* recordId)
{
    // The case-blind comparison lets the record ID tag narrow the search; the second one
    // is the exact match. "+marked" keeps the planner off the index on the mark.
    Query query(Sql("SELECT id FROM entries WHERE record_id = ?1 COLLATE NOCASE AND record_id = ?1"
                    " AND +marked = 0 ORDER BY id LIMIT 1"));
    std::string_view key = KeyText(recordId, sizeof(PhoneBookRecord::recordId));
    query.Bind(1, key.data(), key.size());
    return query.Step() ? query.Int(0) : 0;
}

std::vector<int64_t> PhoneBook::MarkedRowids()
{
    std::vector<int64_t> marked;
    Query query(Sql("SELECT id FROM entries WHERE marked = 1 ORDER BY id"));
    while (query.Step())
        marked.push_back(query.Int(0));
    return marked;
}

// The keys and the checksum go in the same statement as the record they come from.
void PhoneBook::WriteRecord(int64_t rowid, const PhoneBookRecord& record)
{
    Query query(Sql(rowid ? "UPDATE entries SET marked = 0, record_id = ?1, last_name = ?2, first_name = ?3,"
                            " company = ?4, record = ?5, checksum = ?6 WHERE id = ?7"
                          : "INSERT INTO entries(marked, record_id, last_name, first_name, company, record, checksum)"
                            " VALUES(0, ?1, ?2, ?3, ?4, ?5, ?6)"));
    RecordKeys keys = KeysOf(record);
    query.Bind(1, keys.recordId.data(), keys.recordId.size())
        .Bind(2, keys.lastName.data(), keys.lastName.size())
        .Bind(3, keys.firstName.data(), keys.firstName.size())
        .Bind(4, keys.company.data(), keys.company.size())
        .BindBlob(5, &record, sizeof record)
        .Bind(6, static_cast<int64_t>(RecordChecksum(&record, sizeof record)));
    if (rowid)
        query.Bind(7, rowid);
    query.Run();
}

bool PhoneBook::HasTag(Order order)
{
    if (order == Order::Physical)
        return false;
    Transaction transaction(*this, Transaction::Read);
    bool found = HasIndex(kTags[static_cast<size_t>(order) - 1].index);
    transaction.Commit();
    return found;
}

void PhoneBook::AddTags()
{
    bool missing = false;
    for (Order order : {Order::RecordId, Order::Name, Order::Company})
        missing = missing || !HasTag(order);
    if (!missing)
        return;
    Transaction transaction(*this, Transaction::Write);
    for (const TagInfo& tag : kTags)
        db_.Execute(tag.create);
    transaction.Commit();
}

void PhoneBook::Enumerate(Order order, Field first, Field second, EntryCallback callback)
{
    // The browser reads a book it may not change back by physical position.
    if (!IsWritable())
        order = Order::Physical;
    const FieldInfo* fields[2] = {first == Field::None ? nullptr : &kFields[static_cast<size_t>(first)],
                                  second == Field::None ? nullptr : &kFields[static_cast<size_t>(second)]};
    std::string sql = "SELECT id";
    for (const FieldInfo* field : fields)
        sql += std::string(", ") + (field ? field->column : "NULL");
    sql += std::string(" FROM entries ORDER BY ") + (order == Order::Physical ? "id" : kTags[static_cast<size_t>(order) - 1].orderBy);

    // Everything is read first, so that the read lock is not held while the caller works
    // (another program could not commit meanwhile) and the callback may call the store.
    size_t sizes[2] = {fields[0] ? fields[0]->size : 0, fields[1] ? fields[1]->size : 0};
    size_t rowBytes = sizes[0] + sizes[1];
    std::vector<int64_t> rowids;
    std::vector<char> texts;
    std::vector<WORD> flags;
    {
        Transaction transaction(*this, Transaction::Read);
        std::vector<int64_t> marked = MarkedRowids();
        size_t expected = orders_[0].rowids.size();
        if (!orders_[0].built) {
            Query count(Sql("SELECT count(*) FROM entries"));
            count.Step();
            expected = static_cast<size_t>(count.Int(0));
        }
        rowids.reserve(expected);
        texts.resize(expected * rowBytes);
        Query query(Sql(sql));
        size_t used = 0;
        while (query.Step()) {
            int64_t rowid = query.Int(0);
            rowids.push_back(rowid);
            if (used + rowBytes > texts.size())
                texts.resize(texts.size() * 2 + rowBytes);
            char* slot = texts.data() + used;
            used += rowBytes;
            for (int i = 0; i < 2; ++i) {
                if (!sizes[i])
                    continue;
                const char* text = query.Text(i + 1);
                size_t length = text ? std::min<size_t>(query.Bytes(i + 1), sizes[i] - 1) : 0;
                memcpy(slot, text, length);
                slot[length] = '\0';
                slot += sizes[i];
            }
        }
        flags.resize(rowids.size(), 0);
        if (!marked.empty()) {
            for (size_t i = 0; i < rowids.size(); ++i)
                flags[i] = std::binary_search(marked.begin(), marked.end(), rowids[i]) ? 1 : 0;
        }
        RenewBaseline();
        transaction.Commit();
        OrderList& list = orders_[static_cast<size_t>(order)];
        list.rowids = std::move(rowids);
        list.built = true;
    }

    // From here on only locals: a callback that opens another phone book closes this one.
    char* slot = texts.data();
    for (WORD flag : flags) {
        char* firstText = sizes[0] ? slot : nullptr;
        char* secondText = sizes[1] ? slot + sizes[0] : nullptr;
        slot += rowBytes;
        if (callback(firstText, secondText, flag) != 0)
            Fail(DIRSTORE_LISTING_STOPPED);
    }
}

namespace {

bool SameText(const Query& query, int column, std::string_view key)
{
    const char* text = query.Text(column);
    return text && static_cast<size_t>(query.Bytes(column)) == key.size() && memcmp(text, key.data(), key.size()) == 0;
}

}  // namespace

void PhoneBook::Read(Order order, DWORD position, PhoneBookRecord* record)
{
    Transaction transaction(*this, Transaction::Read);
    RequireBaseline();
    int64_t rowid = RowidAt(order, position);
    PhoneBookRecord read;
    {
        Query query(Sql(version_ >= 2 ? "SELECT record, checksum, record_id, last_name, first_name, company"
                                        " FROM entries WHERE id = ?1"
                                      : "SELECT record, NULL FROM entries WHERE id = ?1"));
        query.Bind(1, rowid);
        // The order named this row: if it is gone, the index and the table disagree.
        if (!query.Step() || query.Bytes(0) != sizeof read)
            Fail(DIRSTORE_DAMAGED);
        memcpy(&read, query.Blob(0), sizeof read);
        // Entries written before checksums were kept have none until they are next written.
        if (!query.IsNull(1)) {
            RecordKeys keys = KeysOf(read);
            if (static_cast<uint32_t>(query.Int(1)) != RecordChecksum(&read, sizeof read) ||
                !SameText(query, 2, keys.recordId) || !SameText(query, 3, keys.lastName) ||
                !SameText(query, 4, keys.firstName) || !SameText(query, 5, keys.company))
                Fail(DIRSTORE_DAMAGED);
        }
    }
    transaction.Commit();
    *record = read;
}

DWORD PhoneBook::Find(const char* recordId)
{
    Transaction transaction(*this, Transaction::Read);
    RenewBaseline();
    int64_t rowid = FindRowid(recordId);
    if (!rowid)
        Fail(DIRSTORE_NOT_FOUND);
    const std::vector<int64_t>& rowids = Rowids(Order::Physical);
    auto found = std::lower_bound(rowids.begin(), rowids.end(), rowid);
    if (found == rowids.end() || *found != rowid)
        Fail(DIRSTORE_NOT_FOUND);
    transaction.Commit();
    return static_cast<DWORD>(found - rowids.begin() + 1);
}

DWORD PhoneBook::Count()
{
    Transaction transaction(*this, Transaction::Read);
    RenewBaseline();
    DWORD count;
    if (orders_[0].built) {
        count = static_cast<DWORD>(orders_[0].rowids.size());
    } else {
        Query query(Sql("SELECT count(*) FROM entries"));
        query.Step();
        count = static_cast<DWORD>(query.Int(0));
    }
    transaction.Commit();
    return count;
}

void PhoneBook::Append(const PhoneBookRecord& record)
{
    Save(nullptr, record);
}

void PhoneBook::Save(const char* recordId, const PhoneBookRecord& record)
{
    Transaction transaction(*this, Transaction::Write);
    int64_t rowid = recordId ? FindRowid(recordId) : 0;
    WriteRecord(rowid, record);
    int64_t appended = rowid ? 0 : sqlite3_last_insert_rowid(db_.Get());
    transaction.Commit();
    // The change is made: a cache that cannot follow it is dropped, never reported.
    ForgetOrders(true);
    // A new row has the largest rowid, so it goes last in physical order.
    if (appended && orders_[0].built) {
        try {
            orders_[0].rowids.push_back(appended);
        } catch (const std::bad_alloc&) {
            ForgetOrders(false);
        }
    }
}

void PhoneBook::Overwrite(DWORD position, const PhoneBookRecord& record)
{
    Transaction transaction(*this, Transaction::Write);
    RequireBaseline();
    WriteRecord(RowidAt(Order::Physical, position), record);
    transaction.Commit();
    ForgetOrders(true);
}

void PhoneBook::MarkDeleted(DWORD position)
{
    Transaction transaction(*this, Transaction::Write);
    RequireBaseline();
    Query query(Sql("UPDATE entries SET marked = 1 WHERE id = ?1"));
    query.Bind(1, RowidAt(Order::Physical, position)).Run();
    transaction.Commit();
}

// Entries of a version 1 book get their checksums, and their keys as this version cuts
// them, in the pack after the upgrade.
void PhoneBook::ChecksumOldEntries()
{
    if (!HasIndex("entries_unchecked"))
        return;
    std::vector<int64_t> rowids;
    {
        Query query(Sql("SELECT id FROM entries INDEXED BY entries_unchecked WHERE checksum IS NULL"));
        while (query.Step())
            rowids.push_back(query.Int(0));
    }
    for (int64_t rowid : rowids) {
        PhoneBookRecord record;
        {
            Query query(Sql("SELECT record FROM entries WHERE id = ?1"));
            query.Bind(1, rowid);
            if (!query.Step() || query.Bytes(0) != sizeof record)
                Fail(DIRSTORE_DAMAGED);
            memcpy(&record, query.Blob(0), sizeof record);
        }
        Query update(Sql("UPDATE entries SET record_id = ?1, last_name = ?2, first_name = ?3, company = ?4,"
                         " checksum = ?5 WHERE id = ?6"));
        RecordKeys keys = KeysOf(record);
        update.Bind(1, keys.recordId.data(), keys.recordId.size())
            .Bind(2, keys.lastName.data(), keys.lastName.size())
            .Bind(3, keys.firstName.data(), keys.firstName.size())
            .Bind(4, keys.company.data(), keys.company.size())
            .Bind(5, static_cast<int64_t>(RecordChecksum(&record, sizeof record)))
            .Bind(6, rowid)
            .Run();
    }
    db_.Execute("DROP INDEX entries_unchecked");
    // Keys may have been cut: the orders change.
    ForgetOrders(true);
}

void PhoneBook::Pack()
{
    Transaction transaction(*this, Transaction::Write);
    std::vector<int64_t> marked = MarkedRowids();
    if (!marked.empty()) {
        Query query(Sql("DELETE FROM entries WHERE marked = 1"));
        query.Run();
    }
    ChecksumOldEntries();
    transaction.Commit();
    if (marked.empty())
        return;
    for (OrderList& list : orders_) {
        if (!list.built)
            continue;
        list.rowids.erase(std::remove_if(list.rowids.begin(), list.rowids.end(),
                                         [&](int64_t rowid) {
                                             return std::binary_search(marked.begin(), marked.end(), rowid);
                                         }),
                          list.rowids.end());
    }
}

Transaction::Transaction(PhoneBook& book, Kind kind)
    : book_(book), outer_(book.transactionDepth_ == 0), writing_(kind == Write)
{
    if (!outer_) {
        ++book_.transactionDepth_;
        return;
    }
    DWORD left = kLockWait;
    if (writing_) {
        book_.RequireWritable();
        DWORD started = GetTickCount();
        if (!book_.writerTurns_.Take(kLockWait))
            Fail(DIRSTORE_BUSY);
        // The wait for SQLite's lock gets what is left of the same bound.
        DWORD waited = GetTickCount() - started;
        left = waited < kLockWait ? kLockWait - waited : 1;
        sqlite3_busy_timeout(book_.db_.Get(), static_cast<int>(left));
    }
    try {
        book_.db_.Execute(writing_ ? "BEGIN IMMEDIATE" : "BEGIN");
    } catch (...) {
        End(nullptr);
        throw;
    }
    ++book_.transactionDepth_;
    try {
        book_.OnTransactionStart(writing_);
    } catch (...) {
        --book_.transactionDepth_;
        End("ROLLBACK");
        throw;
    }
}

Transaction::~Transaction()
{
    if (outer_ && open_) {
        End("ROLLBACK");
        // What this connection believed may have been changed by the failed step.
        book_.ForgetOrders(false);
    }
    --book_.transactionDepth_;
}

void Transaction::Commit()
{
    if (outer_)
        book_.db_.Execute("COMMIT");
    open_ = false;
    if (outer_)
        End(nullptr);
}

// Ends the transaction (when sql is given) and gives the next writer its turn.
void Transaction::End(const char* sql) noexcept
{
    if (sql)
        sqlite3_exec(book_.db_.Get(), sql, nullptr, nullptr, nullptr);
    if (writing_) {
        sqlite3_busy_timeout(book_.db_.Get(), static_cast<int>(kLockWait));
        book_.writerTurns_.Give();
    }
}

}  // namespace dirstore
