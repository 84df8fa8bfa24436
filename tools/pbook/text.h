// Text of records (code page 1252) as pbook reads, compares and prints it; no Win32.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pbook {

// A record's text field up to its terminator, or the whole field when it has none.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

// Whether a record's text field holds its terminator.
template <size_t N>
bool IsTerminated(const char (&field)[N])
{
    for (char c : field) {
        if (c == '\0')
            return true;
    }
    return false;
}

std::string Cp1252ToUtf8(std::string_view text);
// A character that code page 1252 cannot hold, or a byte that is not UTF-8, becomes "?";
// *lossless says whether none did.
std::string Utf8ToCp1252(std::string_view text, bool* lossless = nullptr);

// For a line of tab-separated fields: backslash, tab, line breaks and other control
// characters written as \\, \t, \r, \n and \xNN.
std::string Escaped(std::string_view text);
// One CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

// Orders as the store's tags do: ASCII letter case ignored, every other byte by its value.
int CompareCaseBlind(std::string_view a, std::string_view b);
// Letters of code page 1252 in lower case, so that "É" finds "é".
std::string LowerCase(std::string_view text);

}  // namespace pbook
