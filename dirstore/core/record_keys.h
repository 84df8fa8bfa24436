// What the store derives from a record: its key texts and its checksum. Plain C++, so that
// it also builds natively for fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "phonebook.h"

namespace dirstore {

// A record text as the dialogs read it: up to its terminator, and never more than the
// field's size less one, since a field may fill its array without a terminator.
std::string_view KeyText(const char* field, size_t size);

template <size_t N>
std::string_view KeyText(const char (&field)[N])
{
    return KeyText(field, N);
}

// The keys the store keeps beside a record, in the order of GETPHONEBOOKFIELD.
struct RecordKeys {
    std::string_view recordId;
    std::string_view lastName;
    std::string_view firstName;
    std::string_view company;
};

RecordKeys KeysOf(const PhoneBookRecord& record);

// A key as the tags order it: ASCII letters lowered, every other byte as it is, so that
// comparing two of them byte by byte (as unsigned) gives the tags' order.
std::string TagOrderKey(std::string_view key);

// CRC-32 (the zlib polynomial) of a stored record, kept beside it to tell damage.
uint32_t RecordChecksum(const void* data, size_t size);

// A tag's keys of a row tied to that row: the CRC-32 of the row id (8 bytes, little-endian),
// the first key, a zero byte and the second, kept in the tag's index so that a line listed
// from the index alone is verified.
uint32_t KeyCheck(int64_t row, std::string_view first, std::string_view second);

}  // namespace dirstore
