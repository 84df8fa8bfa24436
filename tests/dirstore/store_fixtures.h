// Small phone books for the store's tests: entries, listings and raw file access.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "dirstore.h"

// The stores the table of behaviours runs on: each test of a suite instantiated with
// ON_EACH_STORE runs once on a phone book file and once on a server phone book.
enum class Backend { File, Server };

class OnEachStore : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
};

std::string StoreName(const testing::TestParamInfo<Backend>& info);

#define ON_EACH_STORE(suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, testing::Values(Backend::File, Backend::Server), StoreName)

// The store of the running test's books.
Backend CurrentBackend();

// An entry whose host areas and words carry a pattern, so that a lost byte shows.
PhoneBookRecord Entry(const char* recordId, const char* lastName = "", const char* firstName = "",
                      const char* company = "");

// A phone book path of the running test's own: a file, or on the server backend a link
// file to a new schema of the test server (the same one for the same name).
std::string BookPath(const char* name = "book.pbk");

// Another program's change made with the store's own language, bypassing this process's
// store: fileSql on the file's SQLite, serverSql on the server book's schema.
void ChangeDirectly(const std::string& path, const std::string& fileSql, const std::string& serverSql);

// Appends entries; fails the test on a nonzero status.
void AddAll(const std::string& path, const std::vector<PhoneBookRecord>& entries);

struct Line {
    std::string first;
    std::string second;  // "(null)" when the store passed none
    WORD flag;
    bool operator==(const Line& other) const
    {
        return first == other.first && second == other.second && flag == other.flag;
    }
};
std::ostream& operator<<(std::ostream& out, const Line& line);

// What TELVANEENUMENTRIES passes to its callback.
std::vector<Line> List(const std::string& path, const char* field1, const char* field2, const char* tag,
                       WORD* status = nullptr);
// The record IDs in a tag's order (null: physical order).
std::vector<std::string> Ids(const std::string& path, const char* tag);
// The record ID at each position 1..count of a tag, read with GETPHONEBOOKENTRY.
std::vector<std::string> IdsByPosition(const std::string& path, const char* tag);

// A second connection to the file, as another program would have.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path, bool create = false);
    ~RawDatabase();
    sqlite3* Get() const { return db_; }
    void Execute(const std::string& sql) const;

private:
    sqlite3* db_ = nullptr;
};

// Where a phone book file's bytes hold the record whole; npos when they do not.
size_t RecordOffset(const std::string& bytes, const PhoneBookRecord& record);
// Where they hold the serial type of the record's mark (8 for an entry not marked, 9 for
// one marked deleted) in the header of the row that holds the record with that mark; npos
// when there is none.
size_t MarkOffset(const std::string& bytes, const PhoneBookRecord& record, bool marked);

// Inserts an entry as another program's connection would, bypassing this process's store.
void InsertDirectly(sqlite3* db, const PhoneBookRecord& record);
