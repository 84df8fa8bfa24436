// Which store a path names, and the one store kept open between calls: a link file's
// first line names a server phone book, a CSV or vCard file of contacts is a book that is
// only read, anything else is a phone book file.
#include <memory>
#include <string>

#include "dirstore.h"
#include "file_bytes.h"
#include "file_store.h"
#include "contacts_store.h"
#include "link_file.h"
#include "messages.h"
#include "server_store.h"
#include "store.h"

namespace dirstore {
namespace {

// A link file is read whole before anything in it is believed: a password or a refused
// key may come after any amount of padding. Larger than this, it is no link file.
constexpr DWORD kLinkFileLimit = 16 * 1024 * 1024;

struct CachedStore {
    std::string path;
    bool readOnlyAttribute = false;
    std::unique_ptr<Store> store;
};

CachedStore cached;

std::string FullPath(const char* path)
{
    char buffer[MAX_PATH];
    DWORD length = GetFullPathNameA(path, MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH)
        Fail(DIRSTORE_CANNOT_OPEN);
    return buffer;
}

bool IsLinkFilePath(const std::string& path, DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && IsLinkFile(ReadFileStart(path, kLinkFileMarker.size() + 8));
}

std::unique_ptr<Store> OpenServerStore(const std::string& path, bool readOnlyAttribute)
{
    std::string text = ReadFileStart(path, kLinkFileLimit + 1);
    if (text.size() > kLinkFileLimit)
        Fail(DIRSTORE_LINK_PASSWORD);
    LinkFile link = ParseLinkFile(text);
    if (link.verdict == LinkFile::RefusedKey)
        Fail(DIRSTORE_LINK_PASSWORD);
    if (link.verdict != LinkFile::Valid)
        Fail(DIRSTORE_LINK_INCOMPLETE);
    return ServerStore::Open(link.connection, readOnlyAttribute);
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
    if (cached.store && lstrcmpiA(cached.path.c_str(), full.c_str()) == 0 &&
        cached.readOnlyAttribute == readOnlyAttribute)
        return *cached.store;
    cached.store.reset();
    // The first line decides before SQLite or anything else reads the file; a file of
    // contacts is known by its content.
    std::unique_ptr<Store> store = IsLinkFilePath(full, attributes) ? OpenServerStore(full, readOnlyAttribute)
                                                                    : ContactsStore::Open(full);
    if (!store)
        store = FileStore::Open(full, readOnlyAttribute);
    cached.path = full;
    cached.readOnlyAttribute = readOnlyAttribute;
    cached.store = std::move(store);
    return *cached.store;
}

void CloseCachedStore()
{
    cached.store.reset();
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
    std::string full = FullPath(path);
    DWORD attributes = GetFileAttributesA(full.c_str());
    if (IsLinkFilePath(full, attributes))
        return !(attributes & FILE_ATTRIBUTE_READONLY);
    return FileStore::LooksWritable(full);
}

}  // namespace dirstore
