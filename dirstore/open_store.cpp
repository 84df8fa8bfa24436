// Which store a path names, and the one store kept open between calls.
#include <memory>
#include <string>

#include "dirstore.h"
#include "file_store.h"
#include "foreign/foreign_store.h"
#include "store.h"

namespace dirstore {
namespace {

std::unique_ptr<Store> cachedStore;
std::string cachedPath;
bool cachedReadOnlyAttribute = false;

std::string FullPath(const char* path)
{
    char buffer[MAX_PATH];
    DWORD length = GetFullPathNameA(path, MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH)
        Fail(DIRSTORE_CANNOT_OPEN);
    return buffer;
}

}  // namespace

Store& OpenStore(const char* path)
{
    if (!path || !*path)
        Fail(DIRSTORE_BAD_ARGUMENT);
    std::string full = FullPath(path);
    DWORD attributes = GetFileAttributesA(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND)
        Fail(DIRSTORE_CANNOT_OPEN);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        Fail(DIRSTORE_CANNOT_OPEN);
    // Wine running as root writes to read-only files all the same: the attribute decides.
    bool readOnlyAttribute = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (cachedStore && lstrcmpiA(cachedPath.c_str(), full.c_str()) == 0 &&
        cachedReadOnlyAttribute == readOnlyAttribute)
        return *cachedStore;
    cachedStore.reset();
    // A file of contacts is known by its content, before SQLite sees the file.
    cachedStore = ForeignStore::Open(full);
    if (!cachedStore)
        cachedStore = FileStore::Open(full, readOnlyAttribute);
    cachedPath = full;
    cachedReadOnlyAttribute = readOnlyAttribute;
    return *cachedStore;
}

void CloseCachedStore()
{
    cachedStore.reset();
}

bool IsOurStore(const char* path)
{
    try {
        Store& store = OpenStore(path);
        try {
            // Another program may have made the book newer since this one looked.
            store.Refresh();
        } catch (const StoreError& error) {
            if (error.status != DIRSTORE_BUSY)
                throw;
        }
        return store.IsWritable();
    } catch (const StoreError& error) {
        if (error.status != DIRSTORE_BUSY)
            throw;
    }
    // Locked by another program at this moment: what the file says of itself.
    return FileStore::LooksWritable(FullPath(path));
}

}  // namespace dirstore
