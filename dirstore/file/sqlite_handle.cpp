// RAII over the SQLite C API, and the mapping of SQLite results to statuses.
#include "file/sqlite_handle.h"

#include "dirstore.h"
#include "messages.h"

namespace dirstore {

WORD StatusOf(int rc, WORD schemaStatus)
{
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return DIRSTORE_OK;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DIRSTORE_BUSY;
    case SQLITE_FULL:
        return DIRSTORE_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return DIRSTORE_DAMAGED;
    case SQLITE_NOTADB:
        // The header said phone book before SQLite looked: what it cannot read is damage.
        return schemaStatus ? DIRSTORE_DAMAGED : DIRSTORE_NOT_PHONE_BOOK;
    case SQLITE_READONLY:
        return DIRSTORE_READ_ONLY;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return DIRSTORE_CANNOT_OPEN;
    case SQLITE_NOMEM:
        return DIRSTORE_OUT_OF_MEMORY;
    case SQLITE_IOERR:
        return rc == SQLITE_IOERR_NOMEM ? DIRSTORE_OUT_OF_MEMORY : DIRSTORE_IO_ERROR;
    case SQLITE_CONSTRAINT:
        // A rule of another program's (a trigger) refused the change: no damage seen.
        return DIRSTORE_UNEXPECTED;
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
        // Our statements only fail so when the tables are not the ones we made.
        return schemaStatus ? schemaStatus : DIRSTORE_DAMAGED;
    default:
        return DIRSTORE_UNEXPECTED;
    }
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        Close();
        db_ = other.db_;
        schemaStatus = other.schemaStatus;
        other.db_ = nullptr;
    }
    return *this;
}

void Database::Close()
{
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::Check(int rc) const
{
    WORD status = StatusOf(rc, schemaStatus);
    if (status == DIRSTORE_OK)
        return;
    // The message goes with the status, as a server's driver's words do.
    NoteDriverWords(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc), Speaker::Sqlite);
    Fail(status);
}

void Database::Execute(const char* sql) const
{
    Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

Statement::Statement(const Database& db, const std::string& sql) : db_(db)
{
    db.Check(sqlite3_prepare_v3(db.Get(), sql.c_str(), static_cast<int>(sql.size()) + 1,
                                SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr));
}

Query& Query::Bind(int index, int64_t value)
{
    statement_.Db().Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Query& Query::Bind(int index, const char* text, size_t length)
{
    statement_.Db().Check(sqlite3_bind_text(stmt_, index, text, static_cast<int>(length), SQLITE_TRANSIENT));
    return *this;
}

Query& Query::BindBlob(int index, const void* data, size_t length)
{
    statement_.Db().Check(sqlite3_bind_blob(stmt_, index, data, static_cast<int>(length), SQLITE_TRANSIENT));
    return *this;
}

bool Query::Step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    statement_.Db().Check(rc);
    return false;
}

}  // namespace dirstore
