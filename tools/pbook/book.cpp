// Reading a phone book through the exports.
#include "book.h"

#include <algorithm>
#include <exception>

#include "console.h"
#include "dirstore.h"
#include "text.h"

namespace pbook {
namespace {

struct Reading {
    const FileName* book;
    BookContents* contents;
    Progress* progress;
    size_t expected;              // the count before the reading, for the progress line
    bool damageSeen;              // an entry came with the damaged status
    std::exception_ptr failure;  // what the callback could not do, thrown after the reading
};

// Called by the store: no exception may pass back into it.
WORD WINAPI CollectEntry(void* context, DWORD position, WORD flag, WORD status, const char* recordId,
                         const PhoneBookRecord* record) noexcept
{
    Reading& reading = *static_cast<Reading*>(context);
    try {
        if (reading.progress)
            reading.progress->Step("reading " + reading.book->shown, position, std::max<size_t>(reading.expected, position));
        reading.damageSeen = reading.damageSeen || status != DIRSTORE_OK;
        if (flag) {
            ++reading.contents->marked;
            return 0;
        }
        reading.contents->entries.push_back({position, recordId, status, *record});
        return 0;
    } catch (...) {
        reading.failure = std::current_exception();
        return 1;
    }
}

}  // namespace

FileName MakeFileName(const std::wstring& wide)
{
    FileName name{wide, "", ""};
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    name.shown.resize(length);
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &name.shown[0], length, nullptr, nullptr);
    // A name the ANSI code page cannot hold would reach the store as another name.
    BOOL lost = FALSE;
    length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                 nullptr, &lost);
    if (!lost) {
        name.ansi.resize(length);
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), &name.ansi[0],
                            length, nullptr, nullptr);
    }
    return name;
}

bool FileExists(const FileName& name)
{
    return GetFileAttributesW(name.wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

WORD ReadBook(const FileName& book, BookContents* contents, Progress* progress)
{
    contents->entries.clear();
    contents->marked = 0;
    DWORD count = 0;
    WORD status = GETNUMPHONEBOOKENTRIES(book.ansi.c_str(), &count);
    if (status != DIRSTORE_OK)
        return status;
    contents->entries.reserve(count);
    Reading reading{&book, contents, progress, count, false, nullptr};
    status = READPHONEBOOKENTRIES(book.ansi.c_str(), CollectEntry, &reading);
    if (progress)
        progress->Clear();
    if (reading.failure)
        std::rethrow_exception(reading.failure);
    // A damaged entry is told by its own status; the others are read all the same.
    return status == DIRSTORE_DAMAGED && reading.damageSeen ? DIRSTORE_OK : status;
}

WORD RecordsOf(const BookContents& contents, std::vector<PhoneBookRecord>* records)
{
    records->clear();
    for (const BookEntry& entry : contents.entries) {
        if (entry.status != DIRSTORE_OK)
            return entry.status;
        records->push_back(entry.record);
    }
    return DIRSTORE_OK;
}

std::string StatusText(WORD status)
{
    char text[1024];
    HMODULE store = GetModuleHandleA("dirstore.dll");
    int length = store ? LoadStringA(store, status, text, sizeof text) : 0;
    std::string words(text, length > 0 ? length : 0);
    words = words.substr(0, words.find("\n\n"));
    // A title such as "Error:  Invalid Phone Book" needs no "Error:" after "pbook: FILE:".
    if (words.compare(0, 6, "Error:") == 0)
        words.erase(0, words.find_first_not_of(' ', 6));
    if (words.empty())
        words = "store status " + std::to_string(status);
    return Cp1252ToUtf8(words);
}

}  // namespace pbook
