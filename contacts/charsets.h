// The character sets a vCard may declare besides UTF-8 and Windows-1252: the code pages
// Windows has, as tables made at build time from the C library's charmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace contacts {

struct CharsetEntry {
    uint32_t key;  // the sequence's length in the top byte, then its bytes from the left
    uint32_t codePoint;
};

struct Charset {
    const char* names;  // "|name|alias|...|", lower case
    size_t first;       // into kCharsetEntries, in key order
    size_t count;
};

extern const CharsetEntry kCharsetEntries[];
extern const Charset kCharsets[];
extern const size_t kCharsetCount;

// The text of a declared character set in UTF-8; false when the set is not known. A
// sequence the set does not define becomes '?' and sets *undefined.
bool CharsetToUtf8(std::string_view charset, std::string_view bytes, std::string* utf8, bool* undefined);

}  // namespace contacts
