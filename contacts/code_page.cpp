// Code page 1252: Latin-1 but for 0x80-0x9F, where it holds the typographic characters.
// The five bytes it leaves undefined there stand for the C1 controls of the same value,
// as Windows converts them, so that every byte survives a trip through UTF-8.
#include "code_page.h"

#include <algorithm>
#include <cstdint>

namespace contacts {
namespace {

const char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The 1252 byte of a code point, or 0 when there is none.
unsigned char AnsiByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes, 0 when there is
// none (overlong forms, surrogates and code points past U+10FFFF are not UTF-8).
size_t SequenceLength(std::string_view bytes, char32_t* c)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(0);
    size_t length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80)
        return *c = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F, smallest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F, smallest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07, smallest = 0x10000;
    else
        return 0;
    if (bytes.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (byte(i) & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *c = value;
    return length;
}

}  // namespace

AnsiText Utf8ToAnsi(std::string_view utf8)
{
    AnsiText result;
    result.text.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t c = 0;
        size_t length = SequenceLength(utf8, &c);
        // A NUL would end the record's text where it stands.
        if (length == 0 || c == 0) {
            result.text += '?';
            result.invalid = true;
            utf8.remove_prefix(1);
            continue;
        }
        unsigned char ansi = AnsiByte(c);
        if (ansi == 0) {
            result.text += '?';
            std::string character(utf8.substr(0, length));
            if (std::find(result.lost.begin(), result.lost.end(), character) == result.lost.end())
                result.lost.push_back(character);
        } else {
            result.text += static_cast<char>(ansi);
        }
        utf8.remove_prefix(length);
    }
    return result;
}

bool ReadsAsUtf8(std::string_view bytes)
{
    size_t sequences = 0, stray = 0;
    while (!bytes.empty()) {
        // ASCII runs are most of any file.
        if (static_cast<unsigned char>(bytes[0]) < 0x80) {
            bytes.remove_prefix(1);
            continue;
        }
        char32_t c = 0;
        size_t length = SequenceLength(bytes, &c);
        if (length == 0) {
            ++stray;
            length = 1;
        } else {
            ++sequences;
        }
        bytes.remove_prefix(length);
    }
    return stray == 0 || sequences > stray;
}

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        auto byte = static_cast<unsigned char>(ch);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte);
    }
    return out;
}

}  // namespace contacts
