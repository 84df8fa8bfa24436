// A VFS over the system's that writes a book and its rollback journal in large pieces.
// SQLite writes a journal a page at a time, each in three writes (its number, its bytes, its
// checksum), and a book's pages one write each; under Wine every write is a system call
// through the Windows layer, and a change of many rows spent most of its time there. Writes
// that follow each other are held together, and what is held is written before the file is
// read (also through the mapping), synced, sized, truncated, locked, unlocked or closed. The
// book's connections sync with synchronous = FULL, so SQLite syncs the journal before it
// writes any page of the book, and the book before it lets its lock go: what reaches the disk
// is what SQLite wrote, in time for all that relies on it. A write-ahead log, which another
// program may have put the book in, is written as it comes.
#include "file/held_writes_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace dirstore {
namespace {

constexpr int kHeld = 1 << 20;

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // in the same allocation, after this
    char* held;          // the journal's bytes not written yet, from heldAt on
    sqlite3_int64 heldAt;
    int heldBytes;
};

sqlite3_vfs* Real(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

sqlite3_file* RealOf(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

int WriteHeld(File* file)
{
    if (file->heldBytes == 0)
        return SQLITE_OK;
    int rc = file->real->pMethods->xWrite(file->real, file->held, file->heldBytes, file->heldAt);
    file->heldBytes = 0;
    return rc;
}

int Held(sqlite3_file* file)
{
    return WriteHeld(reinterpret_cast<File*>(file));
}

int Close(sqlite3_file* base)
{
    File* file = reinterpret_cast<File*>(base);
    int held = WriteHeld(file);
    int rc = file->real->pMethods->xClose(file->real);
    sqlite3_free(file->held);
    file->held = nullptr;
    return held != SQLITE_OK ? held : rc;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    int rc = Held(file);
    return rc != SQLITE_OK ? rc : RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset);
}

// A write that goes on where the held bytes end is held with them; any other writes them first.
int Write(sqlite3_file* base, const void* buffer, int amount, sqlite3_int64 offset)
{
    File* file = reinterpret_cast<File*>(base);
    if (!file->held)
        return file->real->pMethods->xWrite(file->real, buffer, amount, offset);
    bool follows = file->heldBytes > 0 && offset == file->heldAt + file->heldBytes;
    if (!follows || file->heldBytes + amount > kHeld) {
        int rc = WriteHeld(file);
        if (rc != SQLITE_OK)
            return rc;
    }
    if (amount > kHeld)
        return file->real->pMethods->xWrite(file->real, buffer, amount, offset);
    if (file->heldBytes == 0)
        file->heldAt = offset;
    memcpy(file->held + file->heldBytes, buffer, static_cast<size_t>(amount));
    file->heldBytes += amount;
    return SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    int rc = Held(file);
    return rc != SQLITE_OK ? rc : RealOf(file)->pMethods->xTruncate(RealOf(file), size);
}

int Sync(sqlite3_file* file, int flags)
{
    int rc = Held(file);
    return rc != SQLITE_OK ? rc : RealOf(file)->pMethods->xSync(RealOf(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    int rc = Held(file);
    return rc != SQLITE_OK ? rc : RealOf(file)->pMethods->xFileSize(RealOf(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    int rc = Held(file);
    return rc != SQLITE_OK ? rc : RealOf(file)->pMethods->xLock(RealOf(file), level);
}

int Unlock(sqlite3_file* file, int level)
{
    int rc = Held(file);
    return rc != SQLITE_OK ? rc : RealOf(file)->pMethods->xUnlock(RealOf(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    return RealOf(file)->pMethods->xCheckReservedLock(RealOf(file), reserved);
}

int FileControl(sqlite3_file* file, int op, void* argument)
{
    int rc = Held(file);
    return rc != SQLITE_OK ? rc : RealOf(file)->pMethods->xFileControl(RealOf(file), op, argument);
}

int SectorSize(sqlite3_file* file)
{
    return RealOf(file)->pMethods->xSectorSize(RealOf(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return RealOf(file)->pMethods->xDeviceCharacteristics(RealOf(file));
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    sqlite3_file* real = RealOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmMap(real, region, size, extend, memory) : SQLITE_IOERR;
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    sqlite3_file* real = RealOf(file);
    int rc = Held(file);
    if (rc != SQLITE_OK)
        return rc;
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmLock(real, offset, count, flags) : SQLITE_IOERR;
}

void ShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = RealOf(file);
    Held(file);
    if (real->pMethods->iVersion >= 2)
        real->pMethods->xShmBarrier(real);
}

int ShmUnmap(sqlite3_file* file, int deleting)
{
    sqlite3_file* real = RealOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmUnmap(real, deleting) : SQLITE_OK;
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages)
{
    sqlite3_file* real = RealOf(file);
    int rc = Held(file);
    if (rc != SQLITE_OK)
        return rc;
    if (real->pMethods->iVersion >= 3)
        return real->pMethods->xFetch(real, offset, amount, pages);
    *pages = nullptr;
    return SQLITE_OK;
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages)
{
    sqlite3_file* real = RealOf(file);
    return real->pMethods->iVersion >= 3 ? real->pMethods->xUnfetch(real, offset, pages) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,        Close,    Read,        Write,    Truncate, Sync,
                                     FileSize, Lock,     Unlock,      CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics,
                                     ShmMap,   ShmLock,  ShmBarrier,  ShmUnmap, Fetch,    Unfetch};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* base, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(base);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->held = nullptr;
    file->heldAt = 0;
    file->heldBytes = 0;
    base->pMethods = nullptr;
    int rc = Real(vfs)->xOpen(Real(vfs), name, file->real, flags, outFlags);
    if (rc != SQLITE_OK || !file->real->pMethods)
        return rc;
    if (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)) {
        file->held = static_cast<char*>(sqlite3_malloc(kHeld));
        if (!file->held) {
            file->real->pMethods->xClose(file->real);
            return SQLITE_NOMEM;
        }
    }
    base->pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

const char* HeldWritesVfs()
{
    static const char* const name = [] {
        static sqlite3_vfs vfs;
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (!real)
            return static_cast<const char*>(nullptr);
        vfs = *real;
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.pNext = nullptr;
        vfs.zName = "marldex-held-writes";
        vfs.pAppData = real;
        vfs.xOpen = Open;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : static_cast<const char*>(nullptr);
    }();
    return name;
}

}  // namespace dirstore
