// The protocol settings texts: decimal tokens for Xmodem and Ymodem, fixed-width hex
// fields for Kermit and Zmodem. One table per hex format serves its reader and writer,
// so that the two agree position by position.
#include "settings/protocol_codec.h"

#include <cstdio>

namespace {

// Takes the six characters that C's isspace accepts in the "C" locale, whatever locale is set, and
// has no trouble with negative char values. The decimal reader skips only spaces and tabs and does
// not use it.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Gives -1 for the terminator too, so a digit loop can stop on the sign of the result.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The next comma-separated token from *cursor; empty tokens are skipped.
bool NextToken(const char** cursor, std::string_view* token)
{
    const char* c = *cursor;
    // Skipping a run of commas means an empty field does not hold its place: ",4" gives "4" as the
    // first token, which DecodeXmodemSettings takes for the block size code, not the variant.
    while (*c == ',')
        ++c;
    if (*c == '\0')
        return false;
    const char* start = c;
    // Stops on the comma without consuming it; the next call's skip loop passes it. The token is a
    // view into the caller's text, not a copy.
    while (*c != '\0' && *c != ',')
        ++c;
    *token = std::string_view(start, static_cast<size_t>(c - start));
    *cursor = c;
    return true;
}

// The low bits a field of width hex digits can hold.
unsigned FieldMask(size_t width)
{
    // Width 1 gives 0xF and width 2 gives 0xFF. From 4 digits up the mask stays at 16 bits, the
    // size of the settings' words, and the shift never reaches the width of unsigned.
    return width >= 4 ? 0xFFFFu : (1u << (4 * width)) - 1;
}

struct KermitField {
    uint16_t KermitSettings::*word;  // null for fileType, written as the character itself
    size_t width;
};

// The order here is the layout of the text: a field starts where the widths before it end, so
// sendPacketSize starts at 4 + 8 * 2 = 20. Moving an entry or changing a width shifts every later
// field for reader and writer alike.
constexpr KermitField kKermitFields[] = {
    {&KermitSettings::receivePacketSize, 4},
    {&KermitSettings::receiveEndOfLine, 2},
    {&KermitSettings::receiveCarried, 2},
    {&KermitSettings::receivePadChar, 2},
    {&KermitSettings::receiveQuoteChar, 2},
    {&KermitSettings::needQuoteChar, 2},
    {&KermitSettings::receiveFirstChar, 2},
    {&KermitSettings::handshakeChar, 2},
    {&KermitSettings::receiveTimeout, 2},
    {&KermitSettings::sendPacketSize, 4},
    {&KermitSettings::sendEndOfLine, 2},
    {&KermitSettings::sendCarried, 2},
    {&KermitSettings::sendPadChar, 2},
    {&KermitSettings::sendQuoteChar, 2},
    {&KermitSettings::sendFirstChar, 2},
    {&KermitSettings::sendTimeout, 2},
    {&KermitSettings::checkMethod, 1},
    {&KermitSettings::filenameWarn, 1},
    {&KermitSettings::carriedCode, 2},
    {nullptr, 1},
    {&KermitSettings::windowSize, 2},
    {&KermitSettings::windowMaxSize, 2},
    {&KermitSettings::carriedDigit, 1},
    {&KermitSettings::longPacket, 1},
    {&KermitSettings::slidingWindow, 1},
};

// Filled by position in the order KermitSettings declares its members, so a member moved there
// must be moved here as well.
constexpr KermitSettings kKermitDefaults = {
    1024, 13, 0, 32, 35, 1, 1, 1, 15,  // receive, need quote, handshake
    1024, 13, 0, 32, 35, 1, 10,        // send
    0, 1, 32, 'B', 1, 1, 1, 1, 1,      // check method to sliding window
};

// In the member order of ZmodemSettings, which is not the order of the text: CRC-32 and resume on,
// both carried flags off, recovery 3, frame 'C', streaming, carried word 1024.
constexpr ZmodemSettings kZmodemDefaults = {1, 1, 0, 0, 3, 'C', 0, 1024};

// Flags, crash recovery, frame letter, window code, carried word.
constexpr size_t kZmodemWidths[] = {4, 2, 2, 2, 4};

}  // namespace

uint16_t ReadDecimalToken(std::string_view token)
{
    size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t'))
        ++i;
    bool negative = false;
    // The index moves past either sign, but only '-' sets the flag.
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    unsigned value = 0;
    // Masking at each step gives the same low 16 bits as masking at the end and keeps a long digit
    // run from overflowing: "65537" reads as 1.
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
        value = (value * 10 + static_cast<unsigned>(token[i] - '0')) & 0xFFFFu;
    // Negation wraps modulo 65536: "-1" becomes 65535, which the encoders print as -1 again.
    return static_cast<uint16_t>(negative ? 0u - value : value);
}

HexField ReadHexField(const char* text, size_t position, size_t width, uint16_t* value)
{
    // Walks up from the start instead of testing text[position] at once, since the terminator may
    // lie before position. On absent, *value is left as it was.
    for (size_t i = 0; i <= position; ++i) {
        if (text[i] == '\0')
            return HexField::absent;
    }
    const char* field = text + position;
    size_t length = 0;
    while (length < width && field[length] != '\0')
        ++length;

    // Blanks, a sign and a "0x" prefix use up the field's own characters, as if strtoul read a
    // copy of just this field: "0x1f" in four characters is 0x1F.
    size_t i = 0;
    while (i < length && IsSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < length && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    if (i + 1 < length && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X'))
        i += 2;
    unsigned read = 0;
    // Ends at the first character that is no hex digit, yet the field still counts in full: "1g"
    // in two characters reads as 1 and is whole.
    for (; i < length && HexDigit(field[i]) >= 0; ++i)
        read = (read * 16 + static_cast<unsigned>(HexDigit(field[i]))) & 0xFFFFu;
    *value = static_cast<uint16_t>(negative ? 0u - read : read);
    // A text that ends exactly at the field's end still gives whole; the next field is then
    // absent.
    return length < width ? HexField::partial : HexField::whole;
}

XmodemSettings DecodeXmodemSettings(const char* text)
{
    XmodemSettings settings = {1, 1};
    std::string_view token;
    if (NextToken(&text, &token)) {
        settings.blockSizeCode = ReadDecimalToken(token);
        // The variant is looked for only after a first token: "2" alone gives block size code 2
        // and leaves variant at 1.
        if (NextToken(&text, &token))
            settings.variant = ReadDecimalToken(token);
    }
    return settings;
}

// The host's reader takes the numbers as signed 16-bit ones.
void EncodeXmodemSettings(const XmodemSettings& settings, char* text)
{
    // The longest result, "-32768,-32768,", has 14 characters and fits easily.
    snprintf(text, kSettingsTextSize, "%d,%d,", static_cast<int16_t>(settings.blockSizeCode),
             static_cast<int16_t>(settings.variant));
}

YmodemSettings DecodeYmodemSettings(const char* text)
{
    YmodemSettings settings = {1};
    std::string_view token;
    if (NextToken(&text, &token))
        settings.variant = ReadDecimalToken(token);
    return settings;
}

void EncodeYmodemSettings(const YmodemSettings& settings, char* text)
{
    snprintf(text, kSettingsTextSize, "%d,", static_cast<int16_t>(settings.variant));
}

KermitSettings DecodeKermitSettings(const char* text)
{
    KermitSettings settings = kKermitDefaults;
    size_t position = 0;
    for (const KermitField& field : kKermitFields) {
        // The file type is taken as a raw character, not as a hex digit, so 'B' stays 'B' and does
        // not become 11.
        if (!field.word) {
            if (text[position] == '\0')
                break;
            settings.fileType = text[position++];
            continue;
        }
        uint16_t value = 0;
        HexField read = ReadHexField(text, position, field.width, &value);
        if (read == HexField::absent)
            break;
        // A cut field is stored before the loop ends: "04000" sets receivePacketSize to 0x0400, or
        // 1024, and receiveEndOfLine to 0, and the rest keep their defaults.
        settings.*field.word = value;
        if (read == HexField::partial)
            break;
        position += field.width;
    }
    return settings;
}

// 4-digit fields hold the whole word, 2-digit fields its low 8 bits, 1-digit fields its
// low 4 bits: 48 characters whatever the values.
void EncodeKermitSettings(const KermitSettings& settings, char* text)
{
    size_t position = 0;
    for (const KermitField& field : kKermitFields) {
        if (!field.word) {
            text[position++] = settings.fileType;
            continue;
        }
        // The width in "%0*x" is only a minimum, so an unmasked 300 (0x12c) would print three
        // digits in a 2-digit field and push all later ones along. Masked, it is written as "2c".
        unsigned word = settings.*field.word & FieldMask(field.width);
        snprintf(text + position, kSettingsTextSize - position, "%0*x", static_cast<int>(field.width), word);
        position += field.width;
    }
    text[position] = '\0';
}

ZmodemSettings DecodeZmodemSettings(const char* text)
{
    ZmodemSettings settings = kZmodemDefaults;
    uint16_t fields[5] = {};
    size_t read = 0;
    size_t position = 0;
    for (size_t width : kZmodemWidths) {
        // Fields are gathered first and applied below by how many were found; read counts a
        // partial one as well.
        HexField field = ReadHexField(text, position, width, &fields[read]);
        if (field == HexField::absent)
            break;
        ++read;
        if (field == HexField::partial)
            break;
        position += width;
    }
    if (read > 1)
        settings.crashRecovery = static_cast<uint8_t>(fields[1]);
    if (read > 2)
        settings.frameEncoding = fields[2];
    if (read > 3)
        settings.windowCode = fields[3];
    // The flags stand first in the text but count only when the last field was reached; a shorter
    // text keeps the default CRC and resume settings.
    if (read > 4) {
        settings.carriedWord = fields[4];
        // A flags word of 0xFFFF also keeps the defaults. Otherwise 0x0013 has bits 1 and 4 set,
        // so crc32 and resumeTransfer become 1 and the carried flags 0.
        if (fields[0] != 0xFFFF) {
            settings.crc32 = (fields[0] >> 1) & 1;
            settings.carriedFlag2 = (fields[0] >> 2) & 1;
            settings.carriedFlag3 = (fields[0] >> 3) & 1;
            settings.resumeTransfer = (fields[0] >> 4) & 1;
        }
        // The Zmodem dialog saves 'A' for binary with either CRC, and this turns it into the
        // 32-bit frame letter on the next read.
        if (settings.crc32 && settings.frameEncoding == 'A')
            settings.frameEncoding = 'C';
    }
    return settings;
}

// The frame letter and window code keep to their two digits, so that the text keeps its
// 14 characters whatever the values.
void EncodeZmodemSettings(const ZmodemSettings& settings, char* text)
{
    // CRC-32 sets bits 0 and 1 together, though the decoder looks at bit 1 alone. The defaults
    // give 0x3 + 0x10 and encode as "00130343000400".
    unsigned flags = (settings.crc32 ? 0x3u : 0u) | (settings.carriedFlag2 ? 0x4u : 0u) |
                     (settings.carriedFlag3 ? 0x8u : 0u) | (settings.resumeTransfer ? 0x10u : 0u);
    snprintf(text, kSettingsTextSize, "%04x%02x%02x%02x%04x", flags, static_cast<unsigned>(settings.crashRecovery),
             settings.frameEncoding & 0xFFu, settings.windowCode & 0xFFu, static_cast<unsigned>(settings.carriedWord));
}
