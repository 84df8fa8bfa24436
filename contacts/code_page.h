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

}  // namespace contacts
