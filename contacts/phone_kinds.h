// What kind of number a phone is, from the words a file describes it with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "raw_contact.h"

namespace contacts {

struct PhoneKind {
    uint16_t typeCode = kVoiceType;
    std::string location;
    bool preferred = false;
};

// From known words only (a vCard's TYPEs, a column's name): fax, modem or data, a
// connection type, pref; the first place word (work, home, cell...) gives the location.
PhoneKind KindFromWords(const std::vector<std::string>& words);
// From a label that people write ("Work Fax", "* Mobile", "Connection 3"): the type words
// are taken out and what is left, as written, is the location.
PhoneKind KindFromLabel(std::string_view label);

// The label the CSV writer gives a type code, which KindFromLabel reads back.
std::string TypeLabel(uint16_t typeCode);

}  // namespace contacts
