// Reading link files and checking their connection strings.
#include "server/link_file.h"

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

bool OnlyAllowedKeys(std::string_view connection)
{
    bool allowed = true;
    ForEachAttribute(connection, [&](const Attribute& attribute) {
        bool known = false;
        for (std::string_view key : kConnectionKeys)
            known = known || SameWord(attribute.key, key);
        allowed = allowed && known;
    });
    return allowed;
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
        if (!SameWord(key, "Connection"))
            continue;
        refused = refused || !OnlyAllowedKeys(value);
        if (!value.empty()) {
            link.connection = std::string(value);
            link.verdict = LinkFile::Valid;
        }
    }
    if (refused) {
        link.connection.assign(link.connection.size(), '\0');
        link.connection.clear();
        link.verdict = LinkFile::RefusedKey;
    }
    return link;
}

}  // namespace dirstore
