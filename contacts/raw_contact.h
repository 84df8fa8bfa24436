// A contact as a reader finds it, in the file's UTF-8, before it becomes a record; and the
// readers' entry points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contacts.h"
#include "file_text.h"

namespace contacts {

constexpr uint16_t kDataType = 0;
constexpr uint16_t kFaxType = 100;
constexpr uint16_t kVoiceType = 200;
constexpr uint16_t kConnectionTypes = 10;  // 1..10, the host's connection types

struct RawPhone {
    std::string number;
    uint16_t typeCode = kVoiceType;
    std::string location;
    bool preferred = false;  // the number to dial first
};

struct RawContact {
    size_t line = 0;
    std::string recordId;
    std::string lastName;
    std::string firstName;
    std::string fullName;  // split at its last blank when there are no separate names,
                           // unless it is the company's
    std::string company;
    std::string comments;
    std::vector<RawPhone> phones;
    std::vector<std::string> notes;  // what the reader changed or could not read

    bool HoldsNothing() const;
};

struct RawRead {
    bool ok = false;
    bool refused = false;
    std::string error;
    std::vector<RawContact> contacts;
    std::vector<Dropped> dropped;
};

bool IsCsvHeader(const FileText& file);
RawRead ReadCsv(const FileText& file);
bool IsVcard(const FileText& file);
RawRead ReadVcard(const FileText& file);

// Why a contact that holds nothing is dropped.
extern const char kHoldsNothing[];
bool EqualsNoCase(std::string_view a, std::string_view b);
// Where the line that starts at from ends (its CR or LF), or text.size(): one pass over the
// bytes, where find_first_of searches its set at every byte.
size_t LineEnd(std::string_view text, size_t from);
std::string Lower(std::string_view text);
std::string_view Trim(std::string_view text);

}  // namespace contacts
