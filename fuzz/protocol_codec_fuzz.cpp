// Fuzzes the protocol settings readers and writers with any text a record may carry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "settings/protocol_codec.h"

namespace {

[[noreturn]] void Fail(const char* protocol, const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s: %s; text \"%s\"\n", protocol, what, text.c_str());
    std::abort();
}

template <typename Settings>
bool Same(const Settings& a, const Settings& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Decoded settings with their padding zeroed, so that two of them compare byte by byte.
template <typename Settings>
Settings Decode(Settings (*decode)(const char*), const char* text)
{
    Settings settings;
    std::memset(&settings, 0, sizeof settings);
    Settings read = decode(text);
    std::memcpy(&settings, &read, sizeof read);
    return settings;
}

// Written into a buffer of exactly the record field's size, so that the sanitizer sees a
// write past it; the text must end inside it, at fixedLength when the format has one.
template <typename Settings>
std::string Encode(const char* protocol, void (*encode)(const Settings&, char*), const Settings& settings,
                   size_t fixedLength)
{
    std::unique_ptr<char[]> text(new char[kSettingsTextSize]);
    std::memset(text.get(), '#', kSettingsTextSize);
    encode(settings, text.get());
    if (!std::memchr(text.get(), '\0', kSettingsTextSize))
        Fail(protocol, "the written text has no terminator", std::string(text.get(), kSettingsTextSize));
    std::string written = text.get();
    if (fixedLength != 0 && written.size() != fixedLength)
        Fail(protocol, "the written text is not of its format's length", written);
    return written;
}

template <typename Settings>
struct RoundTrip {
    Settings read;         // from the input text
    std::string written;   // read, written
    Settings readBack;     // written, read back
    std::string rewritten; // readBack, written
};

// Reading back what was written and writing it again gives the same settings: after one
// round a text is stable.
template <typename Settings>
RoundTrip<Settings> CheckRoundTrip(const char* protocol, Settings (*decode)(const char*),
                                   void (*encode)(const Settings&, char*), const char* text, size_t fixedLength)
{
    RoundTrip<Settings> trip;
    trip.read = Decode(decode, text);
    trip.written = Encode(protocol, encode, trip.read, fixedLength);
    trip.readBack = Decode(decode, trip.written.c_str());
    trip.rewritten = Encode(protocol, encode, trip.readBack, fixedLength);
    if (!Same(Decode(decode, trip.rewritten.c_str()), trip.readBack))
        Fail(protocol, "settings read back from a written text change when written and read again", text);
    return trip;
}

// A hex field at any position and width: absent when the text ends at or before it,
// partial when it ends inside it, and never a read past the text's terminator.
void CheckHexField(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    size_t position = data[0] % 80;
    size_t width = 1 + data[1] % 6;
    std::unique_ptr<char[]> text(new char[size - 1]);
    std::memcpy(text.get(), data + 2, size - 2);
    text[size - 2] = '\0';
    size_t length = std::strlen(text.get());
    uint16_t value = 0;
    HexField field = ReadHexField(text.get(), position, width, &value);
    HexField expected = length <= position             ? HexField::absent
                        : length < position + width ? HexField::partial
                                                     : HexField::whole;
    if (field != expected)
        Fail("hex field", "the field's state does not match where the text ends", text.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A text of exactly its length; a zero byte ends it early, as in a record's field.
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';

    // The decimal formats lose nothing: the first read survives the round.
    auto xmodem = CheckRoundTrip("Xmodem", DecodeXmodemSettings, EncodeXmodemSettings, text.get(), 0);
    if (!Same(xmodem.read, xmodem.readBack))
        Fail("Xmodem", "a written text reads back other settings", text.get());
    auto ymodem = CheckRoundTrip("Ymodem", DecodeYmodemSettings, EncodeYmodemSettings, text.get(), 0);
    if (!Same(ymodem.read, ymodem.readBack))
        Fail("Ymodem", "a written text reads back other settings", text.get());

    // Kermit's fields keep the bits their width holds, so the first text written is final.
    auto kermit = CheckRoundTrip("Kermit", DecodeKermitSettings, EncodeKermitSettings, text.get(), 48);
    if (kermit.written != kermit.rewritten)
        Fail("Kermit", "a written text is written otherwise once read back", kermit.written);

    // The fields no dialog shows pass through a Zmodem round whole.
    auto zmodem = CheckRoundTrip("Zmodem", DecodeZmodemSettings, EncodeZmodemSettings, text.get(), 14);
    const ZmodemSettings& a = zmodem.read;
    const ZmodemSettings& b = zmodem.readBack;
    if (a.crc32 != b.crc32 || a.resumeTransfer != b.resumeTransfer || a.carriedFlag2 != b.carriedFlag2 ||
        a.carriedFlag3 != b.carriedFlag3 || a.crashRecovery != b.crashRecovery || a.carriedWord != b.carriedWord)
        Fail("Zmodem", "a flag or carried field is lost in a round", text.get());

    CheckHexField(data, size);
    return 0;
}
