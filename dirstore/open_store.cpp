// Which backend a path names, and the books this program has used: a link file's first
// line names a server phone book, a CSV or vCard file of contacts is a book that is only
// read, anything else is a phone book file.
#include <map>
#include <memory>
#include <string>

#include "core/book.h"

#include "dirstore.h"
#include "file_bytes.h"
#include "file/file_store.h"
#include "contacts/contacts_store.h"
#include "server/link_file.h"
#include "messages.h"
#include "server/server_store.h"
#include "core/store.h"
#include "store_lock.h"

namespace dirstore {
namespace {

// A link file is read whole before anything in it is believed: a password or a refused
// key may come after any amount of padding. Larger than this, it is no link file.
constexpr DWORD kLinkFileLimit = 16 * 1024 * 1024;

// Every book used, by its full path in capitals; one backend open at a time. Never
// destroyed: the module is pinned, and at the process's exit the system closes the files
// and connections (a server's connection is never closed under the loader's lock).
std::map<std::string, std::unique_ptr<Book>>& books = *new std::map<std::string, std::unique_ptr<Book>>;
Book* connected = nullptr;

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

std::unique_ptr<Backend> OpenServerStore(const std::string& path, bool readOnlyAttribute)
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

std::string BookKey(const std::string& full)
{
    std::string key = full;
    CharUpperBuffA(&key[0], static_cast<DWORD>(key.size()));
    return key;
}

}  // namespace

Book& OpenStore(const char* path)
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
    std::unique_ptr<Book>& slot = books[BookKey(full)];
    if (!slot)
        slot = std::make_unique<Book>();
    Book& book = *slot;
    if (book.Connected() && book.ReadOnlyAttribute() == readOnlyAttribute)
        return book;
    book.Disconnect();
    if (connected)
        connected->Disconnect();
    connected = nullptr;
    // The first line decides before SQLite or anything else reads the file; a file of
    // contacts is known by its content.
    std::unique_ptr<Backend> backend = IsLinkFilePath(full, attributes) ? OpenServerStore(full, readOnlyAttribute)
                                                                        : ContactsStore::Open(full);
    if (!backend)
        backend = FileStore::Open(full, readOnlyAttribute);
    book.Attach(std::move(backend), readOnlyAttribute);
    connected = &book;
    return book;
}

void CloseCachedStore()
{
    StoreLock turn;
    connected = nullptr;
    books.clear();
}

void CloseIdleConnection()
{
    if (connected)
        connected->Disconnect();
    connected = nullptr;
}

void ReleaseBook(const char* path)
{
    // Nothing to close for a path never used.
    if (!path || !*path)
        return;
    auto found = books.find(BookKey(FullPath(path)));
    if (found != books.end() && found->second.get() == connected)
        CloseIdleConnection();
}

bool IsOurStore(const char* path)
{
    try {
        Book& store = OpenStore(path);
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
