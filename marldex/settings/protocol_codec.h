// The protocol settings text of a record, read and written position by position as the
// host reads it. Plain C++: no Win32 here, so the host's format can be checked alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The record's protocolSettings: 64 characters and the terminator.
constexpr size_t kSettingsTextSize = 65;

struct XmodemSettings {
    uint16_t blockSizeCode;  // 1 checksum and CRC, 2 the 1K variants
    uint16_t variant;        // 1 checksum, 2 CRC, 3 1K, 4 1K with G
};

struct YmodemSettings {
    uint16_t variant;  // 1 Ymodem G, 2 plain Ymodem
};

// Character settings are character codes; the carried fields only pass through.
struct KermitSettings {
    uint16_t receivePacketSize;
    uint16_t receiveEndOfLine;
    uint16_t receiveCarried;
    uint16_t receivePadChar;
    uint16_t receiveQuoteChar;
    uint16_t needQuoteChar;
    uint16_t receiveFirstChar;
    uint16_t handshakeChar;
    uint16_t receiveTimeout;
    uint16_t sendPacketSize;
    uint16_t sendEndOfLine;
    uint16_t sendCarried;
    uint16_t sendPadChar;
    uint16_t sendQuoteChar;
    uint16_t sendFirstChar;
    uint16_t sendTimeout;
    uint16_t checkMethod;  // 0 one-byte checksum, 1 two-byte CRC, 2 three-byte CRC
    uint16_t filenameWarn;
    uint16_t carriedCode;
    char fileType;  // 'A' text, 'B' binary
    uint16_t windowSize;
    uint16_t windowMaxSize;
    uint16_t carriedDigit;
    uint16_t longPacket;
    uint16_t slidingWindow;
};

struct ZmodemSettings {
    uint16_t crc32;
    uint16_t resumeTransfer;
    uint16_t carriedFlag2;
    uint16_t carriedFlag3;
    uint8_t crashRecovery;   // ZMODEM ZF1 file management option
    uint16_t frameEncoding;  // 'A' binary 16-bit CRC, 'B' hex, 'C' binary 32-bit CRC
    uint16_t windowCode;     // 0 streaming, 1, 2 or 4 kilobyte window
    uint16_t carriedWord;
};

// A decimal number as the host's reader takes it: spaces and tabs, a sign, digits up to
// the first other character; no digits read as 0; the value truncated to 16 bits.
uint16_t ReadDecimalToken(std::string_view token);

enum class HexField {
    absent,   // the text ends at the field's first position
    partial,  // the text ends inside the field: read, and nothing after it is
    whole,
};

// The hexadecimal field of width characters at position; never reads past the text's end.
HexField ReadHexField(const char* text, size_t position, size_t width, uint16_t* value);

// Decoders accept any text and start from the protocol's defaults; encoders replace the
// whole of text, which holds kSettingsTextSize characters.
XmodemSettings DecodeXmodemSettings(const char* text);
void EncodeXmodemSettings(const XmodemSettings& settings, char* text);
YmodemSettings DecodeYmodemSettings(const char* text);
void EncodeYmodemSettings(const YmodemSettings& settings, char* text);
KermitSettings DecodeKermitSettings(const char* text);
void EncodeKermitSettings(const KermitSettings& settings, char* text);
ZmodemSettings DecodeZmodemSettings(const char* text);
void EncodeZmodemSettings(const ZmodemSettings& settings, char* text);
