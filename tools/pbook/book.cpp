// Reading a phone book through the exports.
#include "book.h"

#include "console.h"
#include "dirstore.h"
#include "text.h"

namespace pbook {
namespace {

// A book that keeps changing under us is given up after this many readings.
constexpr int kReadAttempts = 5;

struct Listed {
    std::string recordId;
    bool marked;
};

// What the enumeration lists, in physical order: the callback has no context of its own.
std::vector<Listed>* listed = nullptr;

WORD WINAPI CollectListed(char* recordId, char*, WORD flag)
{
    listed->push_back({recordId, flag != 0});
    return 0;
}

WORD ReadOnce(const FileName& book, BookContents* contents, Progress* progress)
{
    std::vector<Listed> entries;
    listed = &entries;
    WORD status = TELVANEENUMENTRIES(book.ansi.c_str(), CollectListed, GETPHONEBOOKFIELD(0), nullptr, nullptr);
    listed = nullptr;
    if (status != DIRSTORE_OK)
        return status;
    contents->entries.clear();
    contents->marked = 0;
    for (DWORD position = 1; position <= entries.size(); ++position) {
        if (progress)
            progress->Step("reading " + book.shown, position, entries.size());
        if (entries[position - 1].marked) {
            ++contents->marked;
            continue;
        }
        BookEntry entry{position, entries[position - 1].recordId, DIRSTORE_OK, {}};
        entry.status = GETPHONEBOOKENTRY(book.ansi.c_str(), position, &entry.record, nullptr);
        if (entry.status == DIRSTORE_CHANGED_ELSEWHERE)
            return entry.status;
        contents->entries.push_back(entry);
    }
    return DIRSTORE_OK;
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
    WORD status = DIRSTORE_CHANGED_ELSEWHERE;
    for (int attempt = 0; attempt < kReadAttempts && status == DIRSTORE_CHANGED_ELSEWHERE; ++attempt)
        status = ReadOnce(book, contents, progress);
    if (progress)
        progress->Clear();
    return status;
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
