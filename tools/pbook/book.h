// A phone book through dirstore.dll's exports: its whole content read at once, and the
// store's statuses as words for the console.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "phonebook.h"

namespace pbook {

class Progress;

// A file named on the command line, in the forms the store, Win32 and the console take.
struct FileName {
    std::wstring wide;
    std::string ansi;   // the store's form; empty when the name does not fit the ANSI code page
    std::string shown;  // UTF-8
};

// A command-line text as UTF-8, as the console shows it.
std::string ToUtf8(const std::wstring& wide);
FileName MakeFileName(const std::wstring& wide);
bool FileExists(const FileName& name);
// A file of no bytes: every command takes it as a book of no entries, as import does.
bool IsEmptyFile(const FileName& name);

struct BookEntry {
    DWORD position;        // physical
    std::string listedId;  // the record ID the store's key holds, even when the entry cannot be read
    WORD status;           // 0, or why the entry could not be read
    PhoneBookRecord record;
};

struct BookContents {
    std::vector<BookEntry> entries;  // in physical order, those marked deleted left out
    DWORD marked = 0;                // entries marked deleted, waiting for a pack
};

// Reads the whole book in one read of it (what the store renews this program's baseline
// by); an entry that cannot be read keeps its status in its BookEntry.
WORD ReadBook(const FileName& book, BookContents* contents, Progress* progress);

// The records of contents, or the status of the first entry that could not be read.
WORD RecordsOf(const BookContents& contents, std::vector<PhoneBookRecord>* records);

// The store's own words for a status: the first paragraph of its message.
std::string StatusText(WORD status);

}  // namespace pbook
