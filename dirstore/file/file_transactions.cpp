// The file backend's transactions: the revision each begins at, the state its commit
// leaves, and whether the file is still the one last seen.
#include "dirstore.h"
#include "file/file_schema.h"
#include "file/file_store.h"

namespace dirstore {

using namespace file_schema;

// Read through SQLite's own handle, under the transaction's lock.
int64_t FileStore::HeaderCounter()
{
    sqlite3_file* file = nullptr;
    db_.Check(sqlite3_file_control(db_.Get(), "main", SQLITE_FCNTL_FILE_POINTER, &file));
    // The file format's write and read versions (2 in WAL mode), then the counter.
    unsigned char bytes[10];
    if (!file || !file->pMethods || file->pMethods->xRead(file, bytes, sizeof bytes, 18) != SQLITE_OK)
        Fail(DIRSTORE_IO_ERROR);
    // A book another program put in WAL mode while this connection was open: its
    // revisions are from here on this connection's own.
    if (bytes[0] == 2 && !walConnection_)
        walConnection_ = NewWalConnection();
    return BigEndian32(bytes + 6);
}

int64_t FileStore::NewWalConnection()
{
    static int64_t connections = 0;
    return ++connections;
}

int64_t FileStore::RevisionAt(int64_t counter)
{
    if (walConnection_) {
        Query version(Sql("PRAGMA data_version"));
        version.Step();
        return -(walConnection_ << 32 | version.Int(0));
    }
    return identity_ | counter;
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
        if (!writers_.Take(kLockWait))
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
    // In WAL mode the counter stands still: rows are marked as the header has it.
    int64_t counter = HeaderCounter();
    begun_ = {RevisionAt(counter), FileLength()};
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
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        // From 100 ns since 1601 to milliseconds since 1970.
        now_ = static_cast<int64_t>((uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime) / 10000) - 11644473600000;
        kept_ = 0;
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
    if (wrote && kept_)
        ForgetOldChanges();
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
    if (largeCache_ && db_.Get()) {
        sqlite3_exec(db_.Get(), "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
        largeCache_ = false;
    }
    if (turnHeld_) {
        sqlite3_busy_timeout(db_.Get(), static_cast<int>(kLockWait));
        writers_.Give();
        turnHeld_ = false;
    }
}

}  // namespace dirstore
