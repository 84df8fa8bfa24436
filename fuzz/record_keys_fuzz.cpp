// Fuzzes what the store derives from a host's record: its key texts and its checksum.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/record_keys.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "record keys: %s\n", what);
    std::abort();
}

// A key is the field up to its terminator, never past the field's size less one.
void CheckKey(std::string_view key, const char* field, size_t size)
{
    if (key.data() != field || key.size() > size - 1)
        Fail("a key reaches past its field");
    if (std::memchr(key.data(), 0, key.size()))
        Fail("a key holds a terminator");
    if (key.size() < size - 1 && field[key.size()] != '\0')
        Fail("a key stops before its terminator");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The whole record as a host may hand it over: any bytes at all.
    PhoneBookRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, size < sizeof record ? size : sizeof record);

    dirstore::RecordKeys keys = dirstore::KeysOf(record);
    CheckKey(keys.recordId, record.recordId, sizeof record.recordId);
    CheckKey(keys.lastName, record.lastName, sizeof record.lastName);
    CheckKey(keys.firstName, record.firstName, sizeof record.firstName);
    CheckKey(keys.company, record.company, sizeof record.company);

    // CRC-32 tells every change of a single bit.
    uint32_t checksum = dirstore::RecordChecksum(&record, sizeof record);
    if (dirstore::RecordChecksum(&record, sizeof record) != checksum)
        Fail("the checksum is not repeatable");
    size_t bit = size ? (data[0] | size_t(size > 1 ? data[1] : 0) << 8) % (sizeof record * 8) : 0;
    reinterpret_cast<unsigned char*>(&record)[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
    if (dirstore::RecordChecksum(&record, sizeof record) == checksum)
        Fail("a flipped bit left the checksum as it was");
    return 0;
}
