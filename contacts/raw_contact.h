// A contact as a reader finds it, in the file's UTF-8, before it becomes a record; and the
// readers' entry points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    bool HoldsNothing() const;
};

struct RawRead {
    bool ok = false;
    std::string error;
    std::vector<RawContact> contacts;
};

bool IsCsvHeader(std::string_view bytes);
RawRead ReadCsv(std::string_view bytes);
bool IsVcard(std::string_view bytes);
RawRead ReadVcard(std::string_view bytes);

// The input without a leading UTF-8 byte-order mark.
std::string_view WithoutBom(std::string_view bytes);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string Lower(std::string_view text);
std::string_view Trim(std::string_view text);

}  // namespace contacts
