// Contacts kept elsewhere: CSV and vCard files read into phone book records, and records
// written out as such files. Plain C++, so that it also builds natively for fuzzing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "phonebook.h"

namespace contacts {

enum class Format { Unknown, Csv, Vcard };
// By content, not by extension, in UTF-8, UTF-16 or an 8-bit code page: a vCard begins
// (after a byte-order mark and blank lines) with BEGIN:VCARD; a CSV's first row holds two
// or more short fields of text, separated by commas, semicolons or tabs.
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

// A row or card that did not become a contact, and why.
struct Dropped {
    size_t line;
    std::string reason;
};

struct ReadResult {
    bool ok = false;                    // false: not contacts at all, or a bad row
    bool refused = false;               // when !ok: the file is not contacts of a shape read
                                        // here (no header row, no column known); else damaged
    std::string error;                  // when !ok: what and where ("line 7: unterminated quote")
    std::vector<Contact> contacts;
    std::vector<Dropped> dropped;
};
// Reads a whole CSV or vCard file. Record IDs are proposed with the editor's record-ID rule
// and made unique among the file's own contacts (UniqueIds).
ReadResult ReadContacts(std::string_view bytes);

// Makes record IDs unique against taken (record IDs as the store keys them, 8 characters
// at most): a suffix digit replacing the last character, then two digits, and so on. The
// next suffix to try is kept per proposal, so that many of one proposal take linear time;
// taken must only ever grow.
class UniqueIds {
public:
    explicit UniqueIds(std::function<bool(const std::string&)> taken) : taken_(std::move(taken)) {}
    std::string Make(const std::string& id);

private:
    std::function<bool(const std::string&)> taken_;
    std::unordered_map<std::string, uint64_t> next_;
};

std::string MakeUniqueId(const std::string& id, const std::function<bool(const std::string&)>& taken);

// Writers: what ReadContacts reads back to the same entries (a round trip loses only what
// the format cannot hold). Notes say what was lost, per entry.
std::string WriteCsv(const std::vector<PhoneBookRecord>& records, std::vector<std::string>* notes);
std::string WriteVcard(const std::vector<PhoneBookRecord>& records, std::vector<std::string>* notes);

}  // namespace contacts
