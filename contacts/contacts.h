// Contacts kept elsewhere: CSV and vCard files read into phone book records, and records
// written out as such files. Plain C++, so that it also builds natively for fuzzing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "phonebook.h"

namespace contacts {

enum class Format { Unknown, Csv, Vcard };
// By content, not by extension: a vCard begins (after an optional UTF-8 BOM and blank
// lines) with BEGIN:VCARD; a CSV has a header row with a recognisable name or phone column.
Format Sniff(std::string_view bytes);

struct Contact {
    PhoneBookRecord record;             // mapped as the work item says, defaults elsewhere
    std::vector<std::string> notes;     // what the mapping changed, one plain sentence each,
                                        // e.g. "last name cut to 20 characters",
                                        // "'ł' in the company became '?'", "9th and later numbers left out"
    size_t line;                        // the line of the file where the contact starts
    bool recordIdFromFile = false;      // the file named the record ID (an export of ours)
                                        // rather than its being proposed from the names
};

struct ReadResult {
    bool ok = false;                    // false: not contacts at all, or a bad row
    std::string error;                  // when !ok: what and where ("line 7: unterminated quote")
    std::vector<Contact> contacts;
};
// Reads a whole CSV or vCard file. Record IDs are proposed with the editor's record-ID rule
// and made unique among the file's own contacts (MakeUniqueId).
ReadResult ReadContacts(std::string_view bytes);

// Makes id unique against taken (record IDs as the store keys them, 8 characters at most):
// a suffix digit replacing the last character, then two digits, and so on.
std::string MakeUniqueId(const std::string& id, const std::function<bool(const std::string&)>& taken);

// Writers: what ReadContacts reads back to the same entries (a round trip loses only what
// the format cannot hold). Notes say what was lost, per entry.
std::string WriteCsv(const std::vector<PhoneBookRecord>& records, std::vector<std::string>* notes);
std::string WriteVcard(const std::vector<PhoneBookRecord>& records, std::vector<std::string>* notes);

}  // namespace contacts
