// Small phone books for the store's tests: entries, listings and raw file access.
#pragma once

#include <windows.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "dirstore.h"

// An entry whose host areas and words carry a pattern, so that a lost byte shows.
PhoneBookRecord Entry(const char* recordId, const char* lastName = "", const char* firstName = "",
                      const char* company = "");

// A phone book path of the running test's own.
std::string BookPath(const char* name = "book.pbk");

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

// Inserts an entry as another program's connection would, bypassing this process's store.
void InsertDirectly(sqlite3* db, const PhoneBookRecord& record);
