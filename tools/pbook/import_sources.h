// What import reads: the contacts of CSV and vCard files and the entries of phone books.
#pragma once

#include <string>
#include <vector>

#include "book.h"

namespace pbook {

struct Incoming {
    PhoneBookRecord record;
    std::string where;               // "FILE line N" or "FILE entry N", UTF-8
    std::vector<std::string> notes;  // what reading it changed, one sentence each
    // A phone book's record ID names its entry, and so does one a contacts file gives (an
    // export's); a contact's proposed from its names may be another entry's.
    bool idFromBook;
    // A contact brings no serial line or connection of its own; a phone book's entry does.
    bool fromContacts;
};

// A row or card of a contacts file that does not become an entry: "FILE line N", and why.
struct DroppedRow {
    std::string where;
    std::string reason;
};

// Reads every entry of file onto the end of entries, and what it drops onto dropped;
// complains and gives the exit status when the file cannot be read or holds a bad row, 0
// otherwise. An empty file holds no entries.
int ReadSource(const FileName& file, std::vector<Incoming>* entries, std::vector<DroppedRow>* dropped,
               Progress* progress);

}  // namespace pbook
