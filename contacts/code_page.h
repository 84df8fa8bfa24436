// Text between UTF-8, the files' encoding, and code page 1252, the records'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace contacts {

struct AnsiText {
    std::string text;
    std::vector<std::string> lost;  // each character 1252 cannot hold, once, in UTF-8
    bool invalid = false;           // bytes that are not UTF-8, or NUL, were met
};

// Every character that 1252 cannot hold, every byte that is not UTF-8, and NUL become '?'.
AnsiText Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);

void AppendUtf8(std::string& out, char32_t c);
// Whether bytes read as UTF-8: well-formed throughout, or with more well-formed sequences
// of several bytes than stray bytes (a UTF-8 text with a fault, not another code page).
bool ReadsAsUtf8(std::string_view bytes);

}  // namespace contacts
