// What the commands share: naming the book, reading it, saying what failed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "book.h"

namespace pbook {

// "pbook: FILE: what" on standard error.
void Complain(const FileName& file, const std::string& what);
// The store's words for a status; for a contacts file, the reader's own line and fault.
void ComplainStatus(const FileName& file, WORD status);

// A file that is there and is no folder, with a name the store can take; complains the
// same way for every command when it is not.
bool RequireReadableFile(const FileName& file);
// A name that is no folder, whether or not a file has it yet; complains when it is one.
bool RequireNoFolder(const FileName& file);
// A book that must exist already: the store would make a new, empty one of a missing
// name, which no command but import wants. Complains when it cannot be used.
bool RequireExistingBook(const FileName& book);
// A book import may create; complains when the store could not be handed its name.
bool RequireStoreName(const FileName& book);

// Every record of the book in physical order; complains when one cannot be read.
bool ReadRecords(const FileName& book, std::vector<PhoneBookRecord>* records, Progress* progress);

// A command-line text (UTF-16) as record text (code page 1252); false when it holds a
// character the record cannot.
bool ToRecordText(const std::wstring& wide, std::string* text);
// A command-line record ID as the store finds it; false when no entry can have it: a
// character the record cannot hold, or longer than the field (the store would find it by
// its first eight characters, another entry's).
bool ToRecordId(const std::wstring& wide, std::string* recordId);

}  // namespace pbook
