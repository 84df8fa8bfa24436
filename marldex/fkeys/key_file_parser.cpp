// The key file's lines read into keySet; plain C++, no Win32, so it also builds natively.
#include "fkeys/key_file_parser.h"

#include <cstdint>
#include <cstring>

#include "fkeys/key_set.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Blanks and tabs, one sign, then decimal digits; no digits give 0. 32 bits, wrapping.
uint32_t ReadNumber(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    return negative ? 0u - value : value;
}

// The button numbered after a keyword's prefix, a 16-bit number; null outside 1..12.
FunctionKeyEntry* NumberedButton(const char* keyword, size_t prefixLength)
{
    auto n = static_cast<uint16_t>(ReadNumber(keyword + prefixLength));
    return n >= 1 && n <= kFunctionKeys ? &keySet->keys[n - 1] : nullptr;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

char* TrimBlanks(char* text)
{
    while (IsBlank(*text))
        ++text;
    char* end = text + std::strlen(text);
    while (end > text && IsBlank(end[-1]))
        --end;
    *end = '\0';
    return text;
}

char* StripQuotes(char* text)
{
    while (*text == '\'')
        ++text;
    char* end = text + std::strlen(text);
    while (end > text && end[-1] == '\'')
        --end;
    *end = '\0';
    return text;
}

void CopyLimited(char* dest, const char* source, size_t n)
{
    size_t i = 0;
    for (; i < n && source[i] != '\0'; ++i)
        dest[i] = source[i];
    dest[i] = '\0';
}

int ParseKeyFileLine(char* line)
{
    char* keyword = line;
    while (*keyword == '=')
        ++keyword;
    char* equals = std::strchr(keyword, '=');
    // No "=", or nothing at all after it (a last line cut off at its "=").
    if (!equals || equals[1] == '\0')
        return -1;
    *equals = '\0';
    keyword = TrimBlanks(keyword);
    for (char* c = keyword; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c - 'A' + 'a');
    }
    const char* value = StripQuotes(TrimBlanks(equals + 1));

    if (StartsWith(keyword, "@fkclr")) {
        FunctionKeyEntry* key = NumberedButton(keyword, 6);
        if (!key)
            return -1;
        key->colour = ReadNumber(value);
        return 0;
    }
    if (StartsWith(keyword, "@fkkey")) {
        FunctionKeyEntry* key = NumberedButton(keyword, 6);
        if (!key)
            return -1;
        key->keyCode = KeyNameToCode(value);
        return 0;
    }
    if (StartsWith(keyword, "@fklbl")) {
        FunctionKeyEntry* key = NumberedButton(keyword, 6);
        if (!key)
            return -1;
        CopyLimited(key->label, value, kLabelLength);
        return 0;
    }
    // A command line: the keyword is the key's name; it reaches every button with that key.
    if (*keyword == '@')
        ++keyword;
    int16_t code = KeyNameToCode(keyword);
    if (code == kNoKey)
        return -1;
    for (FunctionKeyEntry& key : keySet->keys) {
        if (key.keyCode == code)
            CopyLimited(key.command, value, kCommandLength);
    }
    return 0;
}
