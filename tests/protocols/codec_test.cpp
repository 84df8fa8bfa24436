// The protocol settings texts the host reads: each protocol's defaults, the host's own
// examples both ways, short and damaged texts, and the fields no dialog shows kept
// through a decode and an encode.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "settings/protocol_codec.h"

namespace {

// Checks the functions that turn protocol settings texts into structs and back, mostly through
// tables of cases. Describe writes a struct out as text, so that a mismatch shows its fields by
// name. Kermit and Zmodem build an expected struct from the defaults plus the fields a case
// changes, and Encoded returns the text an encoder writes. Decoding is tested with short and odd
// texts, encoding with values too wide for their fields, and the last test joins the two.
std::string Describe(const XmodemSettings& s)
{
    return "blockSizeCode " + std::to_string(s.blockSizeCode) + " variant " + std::to_string(s.variant);
}

std::string Describe(const KermitSettings& s)
{
    // Comparisons of Kermit settings see only what is printed here, so a field added to the struct
    // has to be added here too or a wrong value in it goes unnoticed.
    std::ostringstream out;
    out << "receive " << s.receivePacketSize << " " << s.receiveEndOfLine << " " << s.receiveCarried << " "
        << s.receivePadChar << " " << s.receiveQuoteChar << " needQuote " << s.needQuoteChar << " first "
        << s.receiveFirstChar << " handshake " << s.handshakeChar << " timeout " << s.receiveTimeout << " | send "
        << s.sendPacketSize << " " << s.sendEndOfLine << " " << s.sendCarried << " " << s.sendPadChar << " "
        << s.sendQuoteChar << " first " << s.sendFirstChar << " timeout " << s.sendTimeout << " | check "
        << s.checkMethod << " warn " << s.filenameWarn << " code " << s.carriedCode << " type '" << s.fileType
        << "' window " << s.windowSize << "/" << s.windowMaxSize << " digit " << s.carriedDigit << " long "
        << s.longPacket << " sliding " << s.slidingWindow;
    return out.str();
}

std::string Describe(const ZmodemSettings& s)
{
    std::ostringstream out;
    // The cast prints crashRecovery as a number even where its type would print as a character.
    out << "crc32 " << s.crc32 << " resume " << s.resumeTransfer << " flags2/3 " << s.carriedFlag2 << "/"
        << s.carriedFlag3 << " recovery " << unsigned(s.crashRecovery) << " frame " << s.frameEncoding
        << " window " << s.windowCode << " word " << s.carriedWord;
    return out.str();
}

// The values are given by position, so changing the order of the struct's fields would silently
// change what these defaults mean.
constexpr KermitSettings kKermitDefaults = {1024, 13, 0, 32, 35, 1, 1, 1, 15, 1024, 13, 0, 32,
                                            35,   1,  10, 0, 1,  32, 'B', 1, 1, 1, 1, 1};
constexpr ZmodemSettings kZmodemDefaults = {1, 1, 0, 0, 3, 'C', 0, 1024};
// The defaults as 48 characters without separators. Packet sizes take four hex digits (0400 is
// 1024) and most other fields two (0d is 13, 23 is 35). The check method, the file name warning
// and the last three fields take one each, and the file type stands as its own letter.
constexpr char kKermitDefaultText[] = "04000d0020230101010f04000d002023010a0120B0101111";

template <typename Settings, typename Encode>
std::string Encoded(const Settings& settings, Encode encode)
{
    char text[kSettingsTextSize];
    // Filled with '#', so an encoder that counts on a zeroed buffer to end its text gives a
    // visibly wrong result.
    std::memset(text, '#', sizeof text);
    encode(settings, text);
    return text;
}

KermitSettings Kermit(void (*change)(KermitSettings&))
{
    // Changes a copy, so a case spells out only the fields in which it differs from the defaults.
    KermitSettings s = kKermitDefaults;
    change(s);
    return s;
}

ZmodemSettings Zmodem(void (*change)(ZmodemSettings&))
{
    ZmodemSettings s = kZmodemDefaults;
    change(s);
    return s;
}

}  // namespace

TEST(ProtocolCodec, decimalTokensReadAsTheHostReadsThem)
{
    // Reading stops at the first character that is not a digit, and a token without digits gives
    // 0. The value keeps its low 16 bits: 70000 - 65536 is 4464, 65536 becomes 0 and -1 becomes
    // 65535.
    const struct {
        const char* token;
        uint16_t value;
    } cases[] = {
        {"2", 2}, {" \t17", 17}, {"+7", 7}, {"-1", 65535}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"-", 0}, {"65536", 0}, {"70000", 4464}, {"2 3", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadDecimalToken(c.token), c.value) << '"' << c.token << '"';
}

TEST(ProtocolCodec, hexFieldsReadOnlyTheirOwnCharacters)
{
    // The result tells how much of the field the text covers, not whether its digits are good:
    // "zz" is whole and reads as 0. A text that ends inside the field is partial, one that ends at
    // or before its start is absent. A sign or 0x uses up part of the width, so "0x12" in four
    // characters is 0x12, and "-1" wraps to 0xFFFF even in a field of two.
    const struct {
        const char* text;
        size_t position;
        size_t width;
        HexField read;
        uint16_t value;
    } cases[] = {
        {"0400", 0, 4, HexField::whole, 0x400},
        {"04000d", 4, 2, HexField::whole, 13},
        {"0400", 4, 2, HexField::absent, 0},
        {"04", 4, 2, HexField::absent, 0},  // a text that ended before the field
        {"04000", 4, 2, HexField::partial, 0},
        {"0400d", 4, 2, HexField::partial, 13},
        {"ABCD", 0, 4, HexField::whole, 0xABCD},
        {"abcd", 0, 4, HexField::whole, 0xABCD},
        {"zz12", 0, 2, HexField::whole, 0},
        {"0x12", 0, 4, HexField::whole, 0x12},
        {"0X1f", 0, 4, HexField::whole, 0x1F},
        {"-1", 0, 2, HexField::whole, 0xFFFF},
        {"+f", 0, 2, HexField::whole, 15},
        {" \t7", 0, 4, HexField::partial, 7},
        {"12345", 0, 4, HexField::whole, 0x1234},
        {"1g", 0, 2, HexField::whole, 1},
    };
    for (const auto& c : cases) {
        uint16_t value = 0;
        std::string where = std::string("\"") + c.text + "\" at " + std::to_string(c.position);
        EXPECT_EQ(ReadHexField(c.text, c.position, c.width, &value), c.read) << where;
        // An absent field has no value to compare; the table's 0 is just a filler there.
        if (c.read != HexField::absent) {
            EXPECT_EQ(value, c.value) << where;
        }
    }
}

TEST(ProtocolCodec, xmodemAndYmodemTexts)
{
    // Empty places between commas are skipped, so ",,3,4" gives 3 and 4. A missing number keeps
    // the default 1, but one without digits, like x, gives 0. Numbers after the second are
    // dropped, and 65535 is written as -1.
    const struct {
        const char* text;
        XmodemSettings decoded;
        const char* written;
    } xmodem[] = {
        {"", {1, 1}, "1,1,"},
        {"2,4,", {2, 4}, "2,4,"},
        {"2", {2, 1}, "2,1,"},
        {",,3,4", {3, 4}, "3,4,"},
        {"1,2,9,", {1, 2}, "1,2,"},
        {"-1,0,", {65535, 0}, "-1,0,"},
        {" 2 , x", {2, 0}, "2,0,"},
    };
    for (const auto& c : xmodem) {
        XmodemSettings decoded = DecodeXmodemSettings(c.text);
        EXPECT_EQ(Describe(decoded), Describe(c.decoded)) << "Xmodem \"" << c.text << '"';
        EXPECT_EQ(Encoded(decoded, EncodeXmodemSettings), c.written) << "Xmodem \"" << c.text << '"';
    }

    // The same rules with a single number: the 1 in "3,1," is ignored, and an empty text keeps the
    // default 1.
    const struct {
        const char* text;
        uint16_t variant;
        const char* written;
    } ymodem[] = {
        {"", 1, "1,"}, {"2,", 2, "2,"}, {",,,2", 2, "2,"}, {"3,1,", 3, "3,"}, {"x", 0, "0,"},
    };
    for (const auto& c : ymodem) {
        YmodemSettings decoded = DecodeYmodemSettings(c.text);
        EXPECT_EQ(decoded.variant, c.variant) << "Ymodem \"" << c.text << '"';
        EXPECT_EQ(Encoded(decoded, EncodeYmodemSettings), c.written) << "Ymodem \"" << c.text << '"';
    }
}

TEST(ProtocolCodec, kermitTexts)
{
    // Fields that the text doesn't reach keep their defaults, so a text that stops just before the
    // file type still gives 'B' and the default window fields. A field that is reached but holds
    // no hex digits becomes 0, not its default.
    const struct {
        const char* what;
        const char* text;
        KermitSettings decoded;
    } cases[] = {
        {"empty", "", kKermitDefaults},
        {"the defaults written", kKermitDefaultText, kKermitDefaults},
        {"upper case", "04000D0020230101010F04000D002023010A0120B0101111", kKermitDefaults},
        {"20 characters: the receive fields only", "00c80a00402a00020305",
         Kermit([](KermitSettings& s) {
             // Read from the text in order: 00c8 is 200, 0a is 10, 40 is 64 and 2a is 42. The send
             // fields lie past its end.
             s.receivePacketSize = 200; s.receiveEndOfLine = 10; s.receivePadChar = 64; s.receiveQuoteChar = 42;
             s.needQuoteChar = 0; s.receiveFirstChar = 2; s.handshakeChar = 3; s.receiveTimeout = 5;
         })},
        {"22 characters: two of the send packet size", "00c80a00402a0002030504",
         Kermit([](KermitSettings& s) {
             s.receivePacketSize = 200; s.receiveEndOfLine = 10; s.receivePadChar = 64; s.receiveQuoteChar = 42;
             s.needQuoteChar = 0; s.receiveFirstChar = 2; s.handshakeChar = 3; s.receiveTimeout = 5;
             // Only 04 is left of the four-digit size, and it is read as it stands: 4, not 0x0400.
             s.sendPacketSize = 4;
         })},
        {"two letters that are no hex digits", "0400zz", Kermit([](KermitSettings& s) { s.receiveEndOfLine = 0; })},
        {"'x' for the file type", "04000d0020230101010f04000d002023010a0120x0101111",
         Kermit([](KermitSettings& s) { s.fileType = 'x'; })},
        {"ending at the file type", "04000d0020230101010f04000d002023010a0120", kKermitDefaults},
        {"carried and window fields", "23400d7720230101012c00c80d992023010a2155A0a0f301",
         Kermit([](KermitSettings& s) {
             // 2340 is 9024, 2c is 44 and 00c8 is 200. After the file type, 0a and 0f are the
             // window sizes 10 and 15, then come the three single digits 3, 0 and 1.
             s.receivePacketSize = 9024; s.receiveCarried = 0x77; s.receiveTimeout = 44;
             s.sendPacketSize = 200; s.sendCarried = 0x99; s.checkMethod = 2; s.carriedCode = 0x55;
             s.fileType = 'A'; s.windowSize = 10; s.windowMaxSize = 15; s.carriedDigit = 3; s.longPacket = 0;
         })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(DecodeKermitSettings(c.text)), Describe(c.decoded)) << c.what;

    // An empty text decodes to the defaults, so both ways must end in the same full text.
    EXPECT_EQ(Encoded(kKermitDefaults, EncodeKermitSettings), kKermitDefaultText);
    EXPECT_EQ(Encoded(DecodeKermitSettings(""), EncodeKermitSettings), kKermitDefaultText);
}

TEST(ProtocolCodec, kermitWritesTheLowBitsOfEachField)
{
    // Each value but the packet size is too wide for its field. 300 is 0x12c and leaves 2c, 0x13
    // leaves 3 and 0xFFFF leaves ff; 9024 is 0x2340 and fits its four digits.
    KermitSettings s = Kermit([](KermitSettings& s) {
        s.sendTimeout = 300; s.receivePacketSize = 9024; s.checkMethod = 0x13; s.windowSize = 0xFFFF;
    });
    std::string text = Encoded(s, EncodeKermitSettings);
    // Later fields are found by their position, so one that ran over its width would shift the
    // rest. The test stops here because substr throws when it starts past the end.
    ASSERT_EQ(text.size(), 48u) << text;
    EXPECT_EQ(text.substr(0, 4), "2340");
    EXPECT_EQ(text.substr(34, 2), "2c");
    EXPECT_EQ(text.substr(36, 1), "3");
    EXPECT_EQ(text.substr(41, 2), "ff");
    KermitSettings back = DecodeKermitSettings(text.c_str());
    // The cut is not undone by reading back: 2c is 44, no longer 300.
    EXPECT_EQ(back.sendTimeout, 44);
    EXPECT_EQ(back.receivePacketSize, 9024);
    EXPECT_EQ(back.checkMethod, 3);
    EXPECT_EQ(back.windowSize, 255);
}

TEST(ProtocolCodec, zmodemTexts)
{
    // The first four digits hold the flags: bit 1 is the 32-bit CRC, bits 2 and 3 the carried
    // flags, bit 4 resume. Recovery, frame and window follow with two digits each, then the
    // carried word with four. Frame 41 is 'A', which turns into 'C' when the 32-bit CRC is on. The
    // texts of ten and six characters leave the flags at their defaults: 0000 there doesn't clear
    // the CRC or resume.
    const struct {
        const char* what;
        const char* text;
        ZmodemSettings decoded;
    } cases[] = {
        {"empty", "", kZmodemDefaults},
        {"frame 'A' with 32-bit CRC", "00130341000400", kZmodemDefaults},
        {"no flags", "ffff03410000ff", Zmodem([](ZmodemSettings& s) { s.carriedWord = 255; })},
        {"16-bit CRC, hex", "00000342000400",
         Zmodem([](ZmodemSettings& s) { s.crc32 = 0; s.resumeTransfer = 0; s.frameEncoding = 'B'; })},
        {"ten characters: no flags, no carried word", "0000044200",
         Zmodem([](ZmodemSettings& s) { s.crashRecovery = 4; s.frameEncoding = 'B'; })},
        {"six characters", "001c07",
         Zmodem([](ZmodemSettings& s) { s.crashRecovery = 7; })},
        {"frame 'A' with 16-bit CRC stays 'A'", "0011054102abcd",
         Zmodem([](ZmodemSettings& s) {
             // The flags 11 have bits 0 and 4 set but not bit 1, so resume stays on, the CRC is
             // 16-bit and the frame is still 'A'.
             s.crc32 = 0; s.crashRecovery = 5; s.frameEncoding = 'A'; s.windowCode = 2; s.carriedWord = 0xABCD;
         })},
        {"bit 0 alone is not the CRC, carried flags", "000d0643040400",
         Zmodem([](ZmodemSettings& s) {
             // 0d is bits 0, 2 and 3: both carried flags are on, while the CRC and resume are off.
             s.crc32 = 0; s.resumeTransfer = 0; s.carriedFlag2 = 1; s.carriedFlag3 = 1; s.crashRecovery = 6;
             s.windowCode = 4;
         })},
        {"upper-case digits", "001E01430100FF",
         Zmodem([](ZmodemSettings& s) { s.carriedFlag2 = 1; s.carriedFlag3 = 1; s.crashRecovery = 1; s.windowCode = 1; s.carriedWord = 255; })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(DecodeZmodemSettings(c.text)), Describe(c.decoded)) << c.what << " \"" << c.text << '"';
}

TEST(ProtocolCodec, zmodemWritesFourteenCharacters)
{
    // The 32-bit CRC is written as bits 0 and 1 together, which with resume in bit 4 makes 13.
    const struct {
        const char* what;
        ZmodemSettings settings;
        const char* text;
    } cases[] = {
        {"defaults shown as binary", Zmodem([](ZmodemSettings& s) { s.frameEncoding = 'A'; }), "00130341000400"},
        {"hex, carried flags", Zmodem([](ZmodemSettings& s) {
             // Without the CRC bits, resume and the two carried flags leave 10 + 04 + 08, which is
             // 1c in hex.
             s.crc32 = 0; s.frameEncoding = 'B'; s.carriedFlag2 = 1; s.carriedFlag3 = 1; s.windowCode = 4;
         }),
         "001c0342040400"},
        {"out-of-range words keep their two digits", Zmodem([](ZmodemSettings& s) {
             // The frame and window keep their low two digits, ff and 05, while the carried word
             // has four and is written whole.
             s.frameEncoding = 0xFFFF; s.windowCode = 0x105; s.carriedWord = 0xFFFF;
         }),
         "001303ff05ffff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encoded(c.settings, EncodeZmodemSettings), c.text) << c.what;
}

TEST(ProtocolCodec, carriedFieldsSurviveADecodeAndAnEncode)
{
    // The Kermit text puts 77, 99, 55 and 9 in the carried fields, where the defaults differ, so a
    // field reset on the way would show. The Zmodem frames are 43 and 42, because 41 with a 32-bit
    // CRC reads as 'C' and would be written as 43.
    const struct {
        const char* what;
        const char* text;
        // A plain function pointer lets one table hold all four protocols although their settings
        // types differ; the lambdas capture nothing, so they convert to it.
        std::string (*roundTrip)(const char*);
    } cases[] = {
        {"Kermit", "00c80a7720230001020305ff0d992a02070a1155x0a0f900",
         [](const char* t) { return Encoded(DecodeKermitSettings(t), EncodeKermitSettings); }},
        {"Zmodem", "001f0443019876",
         [](const char* t) { return Encoded(DecodeZmodemSettings(t), EncodeZmodemSettings); }},
        {"Zmodem hex", "00040142021234",
         [](const char* t) { return Encoded(DecodeZmodemSettings(t), EncodeZmodemSettings); }},
        {"Xmodem", "2,4,", [](const char* t) { return Encoded(DecodeXmodemSettings(t), EncodeXmodemSettings); }},
        {"Ymodem", "2,", [](const char* t) { return Encoded(DecodeYmodemSettings(t), EncodeYmodemSettings); }},
    };
    // The text must match to the letter, so the hex digits in the table are lower case, as the
    // encoders write them.
    for (const auto& c : cases)
        EXPECT_EQ(c.roundTrip(c.text), c.text) << c.what;
}
