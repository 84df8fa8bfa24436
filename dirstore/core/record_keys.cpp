// Key texts and checksums of stored records.
#include "core/record_keys.h"

#include <array>
#include <cstring>

namespace dirstore {
namespace {

// Entry n is what the register becomes when byte n is shifted out of it, low bit first, so that
// Crc can take a whole byte per step.
std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

}  // namespace

std::string_view KeyText(const char* field, size_t size)
{
    if (size == 0)
        return {};
    // The array's last byte is never searched: four bytes "ABCD" give "ABC", and "A", zero, "xx"
    // give "A".
    const void* end = std::memchr(field, 0, size - 1);
    return {field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size - 1};
}

// The views point into record, so they hold only while it lives unchanged.
RecordKeys KeysOf(const PhoneBookRecord& record)
{
    return {KeyText(record.recordId), KeyText(record.lastName), KeyText(record.firstName), KeyText(record.company)};
}

std::string TagOrderKey(std::string_view key)
{
    std::string lowered(key);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

namespace {

// Takes and returns the register without the inversions before and after, so that KeyCheck can
// chain pieces as one run of bytes.
uint32_t Crc(uint32_t crc, const void* data, size_t size)
{
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace

uint32_t RecordChecksum(const void* data, size_t size)
{
    return Crc(0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
}

uint32_t KeyCheck(int64_t row, std::string_view first, std::string_view second)
{
    unsigned char id[8];
    for (int i = 0; i < 8; ++i)
        id[i] = static_cast<unsigned char>(static_cast<uint64_t>(row) >> (8 * i));
    const unsigned char zero = 0;
    uint32_t crc = Crc(0xFFFFFFFFu, id, sizeof id);
    crc = Crc(crc, first.data(), first.size());
    // Keeps the border between the keys: "AB" with "C" would otherwise check the same as "A" with
    // "BC".
    crc = Crc(crc, &zero, 1);
    crc = Crc(crc, second.data(), second.size());
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace dirstore
