// Code page 1252 and UTF-8 (the contacts library's), escapes, CSV fields and case-blind
// comparison.
#include "text.h"

#include <cstdio>

#include "code_page.h"

namespace pbook {
namespace {

// Converts, guards and compares the text of records. Conversion is left to the contacts library,
// while escaping, CSV quoting and comparison work byte by byte. Bytes are made unsigned before
// they are compared, since char may be signed and those from 0x80 up would then count as negative.
unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text)
{
    return contacts::AnsiToUtf8(text);
}

std::string Utf8ToCp1252(std::string_view text, bool* lossless)
{
    contacts::AnsiText ansi = contacts::Utf8ToAnsi(text);
    // Both kinds of loss count: characters without a place in the code page, and input that is not
    // valid.
    if (lossless)
        *lossless = ansi.lost.empty() && !ansi.invalid;
    return ansi.text;
}

std::string Escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default:
            // Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole.
            if (byte < 0x20 || byte == 0x7F) {
                // Room for the backslash, the x, two digits and the terminator, as in \x1B.
                char code[5];
                std::snprintf(code, sizeof code, "\\x%02X", byte);
                out += code;
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // A quote inside the field is doubled: say "hi" becomes "say ""hi""".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

int CompareCaseBlind(std::string_view a, std::string_view b)
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the shared part is equal, the shorter text comes first: "Ann" before "anna".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        unsigned char byte = static_cast<unsigned char>(c);
        // In this range capitals lie 0x20 below their small letters; 0xD7 is the multiplication
        // sign and has no case.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
            byte += 0x20;
        else if (byte == 0x8A || byte == 0x8C || byte == 0x8E)
            byte += 0x10;
        else if (byte == 0x9F)
            byte = 0xFF;
        c = static_cast<char>(byte);
    }
    return out;
}

}  // namespace pbook
