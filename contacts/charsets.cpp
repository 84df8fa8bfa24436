// Decoding with the charmap tables: the longest sequence the set defines, byte by byte.
#include "charsets.h"

#include <algorithm>

#include "code_page.h"
#include "raw_contact.h"

namespace contacts {
namespace {

// Names that files use for the sets the tables hold under other names.
struct Alias {
    // Lower case, because Find compares it with the lowered name.
    const char* name;
    const char* table;
};

const Alias kAliases[] = {
    {"shift_jis", "windows-31j"}, {"shift-jis", "windows-31j"}, {"sjis", "windows-31j"},
    {"x-sjis", "windows-31j"},    {"ms_kanji", "windows-31j"},  {"euc-kr", "cp949"},
    {"ks_c_5601-1987", "cp949"},  {"uhc", "cp949"},             {"gb2312", "gbk"},
    {"euc-cn", "gbk"},            {"big5-hkscs", "big5"},       {"x-mac-roman", "macintosh"},
    {"windows-874", "tis-620"},   {"cp874", "tis-620"},         {"iso-8859-11", "tis-620"},
};

// The declared name is trimmed and lowered, then replaced by its alias, then by its "cp" form. The
// length test of 12 lets only four characters after "windows-" through: "windows-1250" becomes
// "cp1250", while "windows-31j", with 11, stays as the alias table gives it.
const Charset* Find(std::string_view charset)
{
    std::string name = Lower(Trim(charset));
    for (const Alias& alias : kAliases) {
        if (name == alias.name)
            name = alias.table;
    }
    // "windows-1250" is the charmaps' "cp1250".
    if (name.compare(0, 8, "windows-") == 0 && name.size() == 12)
        name = "cp" + name.substr(8);
    // The bars make the match a whole name: "cp125" is not found inside "|cp1250|".
    std::string wanted = "|" + name + "|";
    for (size_t i = 0; i < kCharsetCount; ++i) {
        if (std::string_view(kCharsets[i].names).find(wanted) != std::string_view::npos)
            return &kCharsets[i];
    }
    return nullptr;
}

}  // namespace

// When the set is unknown, *utf8 stays as it was. *undefined is only ever set to true, so the
// caller clears it beforehand.
bool CharsetToUtf8(std::string_view charset, std::string_view bytes, std::string* utf8, bool* undefined)
{
    const Charset* set = Find(charset);
    if (!set)
        return false;
    const CharsetEntry* begin = kCharsetEntries + set->first;
    const CharsetEntry* end = begin + set->count;
    utf8->clear();
    for (size_t i = 0; i < bytes.size();) {
        bool found = false;
        uint32_t value = 0;
        // Lengths are tried from 1 upwards and the first hit ends the search. A sequence cut off
        // by the end of the text finds no entry.
        for (size_t length = 1; length <= 3 && i + length <= bytes.size() && !found; ++length) {
            value = value << 8 | static_cast<unsigned char>(bytes[i + length - 1]);
            // The bytes 82 A0 give length 2 and value 0x82A0, so the key is 0x0282A000. The binary
            // search relies on the set's entries being sorted by this key.
            uint32_t key = static_cast<uint32_t>(length) << 24 | value << (8 * (3 - length));
            auto at = std::lower_bound(begin, end, key, [](const CharsetEntry& e, uint32_t k) { return e.key < k; });
            if (at != end && at->key == key) {
                AppendUtf8(*utf8, at->codePoint);
                i += length;
                found = true;
            }
        }
        if (!found) {
            *utf8 += '?';
            *undefined = true;
            // Only one byte is skipped, so decoding starts afresh at the next one.
            ++i;
        }
    }
    return true;
}

}  // namespace contacts
