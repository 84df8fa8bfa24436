// Reading a phone book through the exports.
#include "book.h"

#include <algorithm>
#include <exception>

#include "console.h"
#include "dirstore.h"
#include "store_words.h"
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

std::string ToUtf8(const std::wstring& wide)
{
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], length, nullptr, nullptr);
    return utf8;
}

FileName MakeFileName(const std::wstring& wide)
{
    FileName name{wide, "", ToUtf8(wide)};
    // A name the ANSI code page cannot hold would reach the store as another name.
    BOOL lost = FALSE;
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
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

bool IsEmptyFile(const FileName& name)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExW(name.wide.c_str(), GetFileExInfoStandard, &data) &&
           !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
}

WORD ReadBook(const FileName& book, BookContents* contents, Progress* progress)
{
    contents->entries.clear();
    contents->marked = 0;
    // What export writes of an empty book as vCard; the store takes no empty file.
    if (IsEmptyFile(book))
        return DIRSTORE_OK;
    DWORD count = 0;
    WORD status = GETNUMPHONEBOOKENTRIES(book.ansi.c_str(), &count);
    if (status != DIRSTORE_OK)
        return status;
    contents->entries.reserve(count);
    Reading reading{&book, contents, progress, count, false, nullptr};
    // A big book is read in parts; a change of another program between two is read again.
    const int kReadAttempts = 5;
    status = DIRSTORE_CHANGED_ELSEWHERE;
    for (int attempt = 0; attempt < kReadAttempts && status == DIRSTORE_CHANGED_ELSEWHERE && !reading.failure;
         ++attempt) {
        contents->entries.clear();
        contents->marked = 0;
        reading.damageSeen = false;
        status = READPHONEBOOKENTRIES(book.ansi.c_str(), CollectEntry, &reading);
    }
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
    return Cp1252ToUtf8(StoreWords(status));
}

}  // namespace pbook
