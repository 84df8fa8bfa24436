// Small phone books for the store's tests.
#include "store_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>

#include "server_book.h"
#include "test_paths.h"

namespace {

// Prepares phone books for tests that run the same steps on a file and on a server book. SetUp
// stores the test's parameter in backend, and BookPath and ChangeDirectly branch on it, so a test
// body need not know which store it uses. Entry builds records that can be compared byte by byte,
// and AddAll, List, Ids and IdsByPosition go through the store's own calls. RawDatabase and
// InsertDirectly go around them on a separate SQLite connection, and the offset functions search a
// file's raw bytes.
Backend backend = Backend::File;

}  // namespace

// Runs before the test body, so the first BookPath call there already sees the right store.
void OnEachStore::SetUp()
{
    backend = GetParam();
}

// The name ends the full test name, as in
// Stores/DirstoreWholeBook.readsEveryEntryInPhysicalOrderWithItsMark/File, so a filter can pick
// one store.
std::string StoreName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::File ? "File" : "Server";
}

Backend CurrentBackend()
{
    return backend;
}

PhoneBookRecord Entry(const char* recordId, const char* lastName, const char* firstName, const char* company)
{
    PhoneBookRecord record;
    // Tests compare and search records as raw bytes, so the fields not set below and any padding
    // must be zero too.
    memset(&record, 0, sizeof record);
    // The bytes start 1, 8, 15 and wrap modulo 256, while the second area counts down from 0xFF,
    // so a shifted or swapped area differs as well.
    for (size_t i = 0; i < sizeof record.hostArea1; ++i)
        record.hostArea1[i] = static_cast<uint8_t>(i * 7 + 1);
    for (size_t i = 0; i < sizeof record.hostArea2; ++i)
        record.hostArea2[i] = static_cast<uint8_t>(0xFF - i);
    record.hostWord883 = 0xBEEF;
    record.hostWord885 = 40;
    // Copies one byte less than the field holds: the zero left by memset ends the string, and a
    // longer argument is cut without a word.
    strncpy(record.recordId, recordId, sizeof record.recordId - 1);
    strncpy(record.lastName, lastName, sizeof record.lastName - 1);
    strncpy(record.firstName, firstName, sizeof record.firstName - 1);
    strncpy(record.company, company, sizeof record.company - 1);
    return record;
}

std::string BookPath(const char* name)
{
    std::string path = TestFolder() + name;
    if (backend == Backend::File)
        return path;
    static std::map<std::string, std::string> made;
    // A new path gets an empty string here, which means that its server book is still to be made.
    // Later calls with the same name return the stored link.
    std::string& link = made[path];
    if (link.empty())
        link = MakeServerBook(path);
    return link;
}

void ChangeDirectly(const std::string& path, const std::string& fileSql, const std::string& serverSql)
{
    if (backend == Backend::File) {
        // The connection closes at the end of this block, before the test calls the store again.
        RawDatabase raw(path);
        raw.Execute(fileSql);
    } else {
        EXPECT_EQ(RunOnServer(path, serverSql), "") << serverSql;
    }
}

size_t RecordOffset(const std::string& bytes, const PhoneBookRecord& record)
{
    // The length is given because the record contains zero bytes. The first match wins, and a
    // record that SQLite has split over overflow pages is not found.
    return bytes.find(std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

size_t MarkOffset(const std::string& bytes, const PhoneBookRecord& record, bool marked)
{
    // The row id (kept as null), the mark, then the record ID's text type; a page may still
    // hold the row as it was before its last write, which has the other mark.
    std::string whole(reinterpret_cast<const char*>(&record), sizeof record);
    // SQLite stores a text of n bytes under serial type 2n + 13, so the ID "B" gives 15. The type
    // fits the single byte used here only up to 57 characters, which give 127.
    std::string header = {'\0', marked ? '\x09' : '\x08', static_cast<char>(2 * strlen(record.recordId) + 13)};
    for (size_t at = bytes.find(whole); at != std::string::npos; at = bytes.find(whole, at + 1)) {
        // Takes the nearest such header before the record; one 64 or more bytes back is taken to
        // be another row's. The result skips the null type and points at the mark's own byte.
        size_t start = bytes.rfind(header, at);
        if (start != std::string::npos && at - start < 64)
            return start + 1;
    }
    return std::string::npos;
}

void AddAll(const std::string& path, const std::vector<PhoneBookRecord>& entries)
{
    // A failed ASSERT leaves only this function: the remaining entries are not added, but the
    // calling test goes on.
    for (const PhoneBookRecord& entry : entries)
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), DIRSTORE_OK) << "adding " << entry.recordId;
}

std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << "{\"" << line.first << "\", \"" << line.second << "\", " << line.flag << "}";
}

namespace {

// The callback has no context argument, so List passes its vector through this pointer. It is set
// only while a listing runs, and listings must not be nested.
std::vector<Line>* collected = nullptr;

WORD WINAPI Collect(char* first, char* second, WORD flag)
{
    collected->push_back({first ? first : "(null)", second ? second : "(null)", flag});
    return 0;
}

}  // namespace

std::vector<Line> List(const std::string& path, const char* field1, const char* field2, const char* tag, WORD* status)
{
    std::vector<Line> lines;
    collected = &lines;
    WORD result = TELVANEENUMENTRIES(path.c_str(), Collect, field1, field2, tag);
    collected = nullptr;
    // A caller that passes status judges the result itself and still gets the lines delivered
    // before a failure; otherwise a failure fails the test.
    if (status)
        *status = result;
    else
        EXPECT_EQ(result, DIRSTORE_OK) << "listing " << path;
    return lines;
}

std::vector<std::string> Ids(const std::string& path, const char* tag)
{
    std::vector<std::string> ids;
    for (const Line& line : List(path, GETPHONEBOOKFIELD(0), nullptr, tag))
        ids.push_back(line.first);
    return ids;
}

std::vector<std::string> IdsByPosition(const std::string& path, const char* tag)
{
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
    std::vector<std::string> ids;
    for (DWORD position = 1; position <= count; ++position) {
        PhoneBookRecord record;
        EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), position, &record, tag), DIRSTORE_OK) << "position " << position;
        ids.push_back(record.recordId);
    }
    return ids;
}

RawDatabase::RawDatabase(const std::string& path, bool create)
{
    std::string utf8 = path;  // test paths are ASCII
    // Without the create flag a missing file is an error, not a new empty database.
    EXPECT_EQ(sqlite3_open_v2(utf8.c_str(), &db_, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr), SQLITE_OK) << path;
    // Waits up to five seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
}

RawDatabase::~RawDatabase()
{
    sqlite3_close_v2(db_);
}

void RawDatabase::Execute(const std::string& sql) const
{
    char* error = nullptr;
    // One string may hold several statements; they run in order up to the first that fails.
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
}

void InsertDirectly(sqlite3* db, const PhoneBookRecord& record)
{
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO entries(record_id, last_name, first_name, company, record)"
                                 " VALUES(?1, ?2, ?3, ?4, ?5)",
                                 -1, &insert, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    // Length -1 reads up to the terminating zero, so the key columns hold just the text, while the
    // blob below needs its full size.
    sqlite3_bind_text(insert, 1, record.recordId, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, record.lastName, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, record.firstName, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, record.company, -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 5, &record, sizeof record, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(insert);
}
