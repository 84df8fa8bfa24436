// RAII over the SQLite C API, and the one place where an SQLite result becomes a status.
#pragma once

#include <windows.h>

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "core/store.h"

namespace dirstore {

// The status for an SQLite result code; schemaStatus is what a statement that does not
// fit the file's tables means (damage, or a newer format).
WORD StatusOf(int rc, WORD schemaStatus);

// An open database connection; closes it on destruction.
class Database {
public:
    Database() = default;
    explicit Database(sqlite3* db) : db_(db) {}
    ~Database() { Close(); }
    Database(Database&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* Get() const { return db_; }
    void Close();

    // Throws the status of rc unless it is OK, ROW or DONE.
    void Check(int rc) const;
    // Runs SQL made only of this library's own constants.
    void Execute(const char* sql) const;

    WORD schemaStatus = 0;

private:
    sqlite3* db_ = nullptr;
};

// A prepared statement, finalized on destruction. Bind and step through a Query.
class Statement {
public:
    Statement(const Database& db, const std::string& sql);
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* Get() const { return stmt_; }
    const Database& Db() const { return db_; }

private:
    const Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One use of a statement: binds, steps, and resets it when it goes out of scope so that
// no read lock or binding outlives the call.
class Query {
public:
    explicit Query(Statement& statement) : statement_(statement), stmt_(statement.Get()) {}
    ~Query()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, int64_t value);
    Query& Bind(int index, const char* text, size_t length);
    Query& BindBlob(int index, const void* data, size_t length);
    // True while there is a row; throws on failure.
    bool Step();
    void Run()
    {
        while (Step()) {
        }
    }

    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    const char* Text(int column) const { return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)); }
    const void* Blob(int column) const { return sqlite3_column_blob(stmt_, column); }
    int Bytes(int column) const { return sqlite3_column_bytes(stmt_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    Statement& statement_;
    sqlite3_stmt* stmt_;
};

}  // namespace dirstore
