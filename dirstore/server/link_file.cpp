// Reading link files, checking their connection strings and building them anew.
#include "server/link_file.h"

#include <string>

namespace dirstore {
namespace {

std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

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

// One "key=value" of a connection string; whole is the attribute as written, trimmed.
struct Attribute {
    std::string_view key;
    std::string_view value;
    std::string_view whole;
};

// Attributes are separated by ';'; a value in braces may hold ';', and "}}" inside
// braces is a brace of the value. A part with no '=' is passed to the driver as it is,
// so it counts as a key with an empty value.
template <typename Visit>
void ForEachAttribute(std::string_view connection, Visit visit)
{
    size_t at = 0;
    while (at < connection.size()) {
        size_t end = connection.find(';', at);
        size_t equals = connection.find('=', at);
        if (equals != std::string_view::npos && (end == std::string_view::npos || equals < end)) {
            size_t value = connection.find_first_not_of(" \t", equals + 1);
            if (value != std::string_view::npos && connection[value] == '{') {
                size_t close = value + 1;
                while ((close = connection.find('}', close)) != std::string_view::npos &&
                       close + 1 < connection.size() && connection[close + 1] == '}')
                    close += 2;
                end = close == std::string_view::npos ? close : connection.find(';', close);
            }
        } else {
            equals = std::string_view::npos;
        }
        std::string_view part = connection.substr(at, end == std::string_view::npos ? end : end - at);
        std::string_view whole = Trim(part);
        if (!whole.empty()) {
            Attribute attribute{whole, {}, whole};
            if (equals != std::string_view::npos) {
                attribute.key = Trim(connection.substr(at, equals - at));
                attribute.value = Trim(part.substr(equals - at + 1));
            }
            visit(attribute);
        }
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
}

std::string Unbraced(std::string_view value)
{
    if (value.size() < 2 || value.front() != '{' || value.back() != '}')
        return std::string(value);
    std::string plain;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        plain += value[i];
        if (value[i] == '}' && value[i + 1] == '}')
            ++i;
    }
    return plain;
}

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

template <typename Allowed>
bool Each(std::string_view value, size_t most, Allowed allowed)
{
    if (value.empty() || value.size() > most)
        return false;
    for (char c : value) {
        if (!allowed(c))
            return false;
    }
    return true;
}

// A host name or an IPv4 or IPv6 address: no blank, '=', '/' or ',' that would make it
// a list, a socket folder or another connection string's words.
bool IsHost(std::string_view value)
{
    return Each(value, 253, [](char c) { return IsLetterOrDigit(c) || c == '.' || c == '-' || c == ':'; });
}

bool IsPort(std::string_view value, std::string* port)
{
    if (!Each(value, 5, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int number = std::stoi(std::string(value));
    *port = std::to_string(number);
    return number >= 1 && number <= 65535;
}

// A database, role or schema name as a user would give it unquoted (letters of any
// alphabet in UTF-8 too): never "=" or "://", which libpq would read as a connection
// string of its own.
bool IsName(std::string_view value)
{
    return Each(value, 63, [](char c) {
        return IsLetterOrDigit(c) || c == '_' || c == '-' || c == '.' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
    });
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && SameWord(text.substr(text.size() - end.size()), end);
}

// A driver's or data source's registered name, such as "PostgreSQL Unicode": words,
// never a path or a library's file name, which the driver manager would load.
bool IsRegisteredName(std::string_view value)
{
    bool words = Each(value, 64, [](char c) {
        return IsLetterOrDigit(c) || c == ' ' || c == '_' || c == '-' || c == '.' || c == '(' || c == ')' || c == '+';
    });
    return words && value.front() != ' ' && value.back() != ' ' && !EndsWith(value, ".so") &&
           value.find(".so.") == std::string_view::npos && !EndsWith(value, ".dll") && !EndsWith(value, ".dylib");
}

bool IsSslMode(std::string_view value, std::string* mode)
{
    for (const char* known : {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"}) {
        if (SameWord(value, known)) {
            *mode = known;
            return true;
        }
    }
    return false;
}

// Where a key's checked value goes in the built string: its index in kBuiltKeys, or
// kDropped for a key that is checked and not passed on; kRefused for any other key.
constexpr int kDropped = -1;
constexpr int kRefused = -2;

int BuiltIndex(std::string_view key)
{
    const struct {
        std::string_view key;
        int index;
    } kAllowed[] = {{"DSN", 0},      {"Driver", 1},   {"Server", 2},      {"Servername", 2},
                    {"Port", 3},     {"Database", 4}, {"UID", 5},         {"User", 5},
                    {"Username", 5}, {"SSLmode", 6},  {"Schema", 7},      {"Description", kDropped}};
    for (const auto& allowed : kAllowed) {
        if (SameWord(key, allowed.key))
            return allowed.index;
    }
    return kRefused;
}

// The value checked for what its key may be, in the form it is passed on; false when it
// is not.
bool CheckValue(int index, const std::string& value, std::string* checked)
{
    *checked = value;
    switch (index) {
    case 0:
    case 1:
        return IsRegisteredName(value);
    case 2:
        return IsHost(value);
    case 3:
        return IsPort(value, checked);
    case 6:
        return IsSslMode(value, checked);
    default:
        return IsName(value);
    }
}

}  // namespace

bool IsLinkFile(std::string_view start)
{
    start = StripByteOrderMark(start);
    if (start.substr(0, kLinkFileMarker.size()) != kLinkFileMarker)
        return false;
    std::string_view rest = start.substr(kLinkFileMarker.size());
    size_t end = rest.find('\n');
    return Trim(rest.substr(0, end)).empty();
}

LinkFile CheckConnection(std::string_view connection)
{
    constexpr size_t kKeys = sizeof kBuiltKeys / sizeof kBuiltKeys[0];
    std::string values[kKeys];
    bool refused = false;
    ForEachAttribute(connection, [&](const Attribute& attribute) {
        int index = BuiltIndex(attribute.key);
        if (index == kDropped)
            return;
        std::string checked;
        if (index == kRefused || !CheckValue(index, Unbraced(attribute.value), &checked))
            refused = true;
        else
            values[index] = checked;
    });
    LinkFile link{LinkFile::RefusedKey, ""};
    if (refused)
        return link;
    link.verdict = values[0].empty() && values[1].empty() ? LinkFile::NoConnection : LinkFile::Valid;
    if (link.verdict != LinkFile::Valid)
        return link;
    // Checked values hold no brace, ';' or '=', so every parser reads them alike. Only the
    // driver's name is braced, as driver managers expect: psqlODBC takes a braced port as
    // it stands.
    for (size_t i = 0; i < kKeys; ++i) {
        if (values[i].empty())
            continue;
        if (!link.connection.empty())
            link.connection += ';';
        bool braced = kBuiltKeys[i] == "Driver";
        link.connection += std::string(kBuiltKeys[i]) + (braced ? "={" : "=") + values[i] + (braced ? "}" : "");
    }
    return link;
}

std::string KeyValue(std::string_view connection, std::string_view key)
{
    std::string value;
    ForEachAttribute(connection, [&](const Attribute& attribute) {
        if (SameWord(attribute.key, key))
            value = Unbraced(attribute.value);
    });
    return value;
}

std::string WithoutKey(std::string_view connection, std::string_view key)
{
    std::string kept;
    ForEachAttribute(connection, [&](const Attribute& attribute) {
        if (SameWord(attribute.key, key))
            return;
        if (!kept.empty())
            kept += ';';
        kept += attribute.whole;
    });
    return kept;
}

LinkFile ParseLinkFile(std::string_view text)
{
    text = StripByteOrderMark(text);
    LinkFile link{LinkFile::NoConnection, ""};
    bool first = true;
    bool refused = false;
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
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        if (SameWord(key, "PWD") || SameWord(key, "PASSWORD"))
            refused = true;
        if (!SameWord(key, "Connection") || value.empty())
            continue;
        link = CheckConnection(value);
        refused = refused || link.verdict == LinkFile::RefusedKey;
    }
    if (refused)
        return LinkFile{LinkFile::RefusedKey, ""};
    return link;
}

}  // namespace dirstore
