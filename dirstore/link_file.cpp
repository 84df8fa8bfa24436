// Reading link files and checking their connection strings.
#include "link_file.h"

namespace dirstore {
namespace {

// The result is a view into the caller's text, valid only as long as that text. Text of blanks
// alone gives an empty view.
std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Folds only ASCII letters, whatever the locale; other bytes must match exactly.
bool SameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string_view StripByteOrderMark(std::string_view text)
{
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

}  // namespace

// The marker must open the text in this exact case, after at most a byte order mark, with only
// blanks behind it on its line. A missing newline is fine: end is then npos and the whole rest is
// checked.
bool IsLinkFile(std::string_view start)
{
    start = StripByteOrderMark(start);
    if (start.substr(0, kLinkFileMarker.size()) != kLinkFileMarker)
        return false;
    std::string_view rest = start.substr(kLinkFileMarker.size());
    size_t end = rest.find('\n');
    return Trim(rest.substr(0, end)).empty();
}

bool NamesPassword(std::string_view connection)
{
    // Attributes are "key=value" separated by ';'; a value in braces may hold ';'.
    size_t at = 0;
    while (at < connection.size()) {
        size_t equals = connection.find('=', at);
        size_t semicolon = connection.find(';', at);
        // A piece without '=' before its ';' has no key and is skipped: in "abc;PWD=x" the ';' at
        // 3 precedes the '=' at 7, so the scan resumes at 4.
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            if (semicolon == std::string_view::npos)
                break;
            at = semicolon + 1;
            continue;
        }
        std::string_view key = Trim(connection.substr(at, equals - at));
        if (SameWord(key, "PWD") || SameWord(key, "PASSWORD"))
            return true;
        size_t value = connection.find_first_not_of(" \t", equals + 1);
        if (value != std::string_view::npos && connection[value] == '{') {
            // "}}" inside braces is a brace of the value.
            size_t close = value + 1;
            // In "{a}}b}" the pair at 2 and 3 is stepped over and the brace at 5 closes the value.
            while ((close = connection.find('}', close)) != std::string_view::npos &&
                   close + 1 < connection.size() && connection[close + 1] == '}')
                close += 2;
            if (close == std::string_view::npos)
                break;
            // The search for the next ';' starts at the closing brace, so "{a;PWD=b}" yields no
            // key from inside the value.
            value = close;
        }
        semicolon = value == std::string_view::npos ? value : connection.find(';', value);
        if (semicolon == std::string_view::npos)
            break;
        at = semicolon + 1;
    }
    return false;
}

// Drops the first line unchecked; IsLinkFile is the test for it. Of several Connection lines with
// a value, the last one wins.
LinkFile ParseLinkFile(std::string_view text)
{
    text = StripByteOrderMark(text);
    LinkFile link{LinkFile::NoConnection, ""};
    bool first = true;
    bool password = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (first) {
            first = false;
            continue;  // the marker
        }
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        // Splitting at the first '=' keeps those of the value: "Connection=DSN=office-phones"
        // gives the value "DSN=office-phones".
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        if (SameWord(key, "PWD") || SameWord(key, "PASSWORD"))
            password = true;
        if (!SameWord(key, "Connection"))
            continue;
        // Once set, password stays set, even if a later Connection line names none.
        password = password || NamesPassword(value);
        if (!value.empty()) {
            link.connection = std::string(value);
            link.verdict = LinkFile::Valid;
        }
    }
    // Decided after the last line, so a password found on any line outranks a usable connection,
    // and the caller gets an empty string.
    if (password) {
        link.connection.assign(link.connection.size(), '\0');
        link.connection.clear();
        link.verdict = LinkFile::HoldsPassword;
    }
    return link;
}

}  // namespace dirstore
