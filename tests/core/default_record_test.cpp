// The built-in default record, field by field, and the fields it must leave alone.
#include <gtest/gtest.h>

#include <cstring>

#include "core/default_record.h"
#include "core/module_state.h"

// Fills a record with a known pattern, lets InitDefaultRecord write over it, then checks both
// sides: the fields that must now hold defaults, and the areas that must still equal the copy
// taken before the call.
TEST(DefaultRecord, fillsTheBuiltInDefaultsAndKeepsTheRest)
{
    InitLibrary(GetModuleHandleA(nullptr));
    PhoneBookRecord record;
    // A pattern other than zero shows the difference between a field set to 0 and one never
    // written: an untouched word would read 0xABAB, 43947, which matches no expected value below.
    std::memset(&record, 0xAB, sizeof record);
    PhoneBookRecord before = record;

    InitDefaultRecord(&record);

    EXPECT_STREQ(record.recordId, "Default");
    EXPECT_STREQ(record.lastName, "Last");
    EXPECT_STREQ(record.firstName, "First");
    EXPECT_STREQ(record.company, "Company");
    EXPECT_STREQ(record.comments, "Comments");
    EXPECT_EQ(record.currentPhone, 0);
    EXPECT_EQ(record.phoneCount, 1);
    // All the slots are prepared, although phoneCount is 1. Each gets its own index as type code,
    // so slot 3 has type 3, and only the first has a location.
    for (int i = 0; i < PHONEBOOK_MAX_PHONES; ++i) {
        EXPECT_STREQ(record.phones[i].number, "") << "phone " << i;
        EXPECT_EQ(record.phones[i].typeCode, i) << "phone " << i;
        EXPECT_STREQ(record.phones[i].location, i == 0 ? "Work" : "") << "phone " << i;
    }
    // The table copies the words out of the record when it is built, so it has to stay below the
    // call to InitDefaultRecord; further up it would hold the fill pattern. A new word needs just
    // one more row, and its name identifies it in a failure.
    const struct {
        const char* name;
        uint16_t got;
        uint16_t expected;
    } words[] = {
        {"hostWord883", record.hostWord883, 0},
        {"hostWord885", record.hostWord885, 40},
        {"baudRate", record.baudRate, 2400},
        {"dataBits", record.dataBits, 8},
        {"parity", record.parity, 0},
        {"stopBits", record.stopBits, 0},
        {"flowControl", record.flowControl, 2},
        {"noParityCheck", record.noParityCheck, 0},
        {"convertUpperCase", record.convertUpperCase, 0},
        {"localEcho", record.localEcho, 1},
        {"autoLinefeed", record.autoLinefeed, 0},
        {"breakTime", record.breakTime, 40},
        {"inputFilter", record.inputFilter, 0},
        {"asciiCharDelayMode", record.asciiCharDelayMode, 0},
        {"asciiCharDelay", record.asciiCharDelay, 0},
        {"asciiLineDelayMode", record.asciiLineDelayMode, 0},
        {"asciiLineDelay", record.asciiLineDelay, 0},
        {"asciiWaitChar", record.asciiWaitChar, 0},
        {"asciiExpandTabs", record.asciiExpandTabs, 0},
        {"asciiTabWidth", record.asciiTabWidth, 8},
        {"asciiBlankLines", record.asciiBlankLines, 0},
        {"asciiOutputFilter", record.asciiOutputFilter, 0},
        {"defaultConnect", record.defaultConnect, 1},
        {"autoZmodemDownload", record.autoZmodemDownload, 1},
    };
    for (const auto& word : words)
        EXPECT_EQ(word.got, word.expected) << word.name;
    EXPECT_STREQ(record.emulationFile, "ansi.emu");
    EXPECT_STREQ(record.protocolName, "ZMODEM");
    EXPECT_STREQ(record.startupScript, "");

    // Not defaults: the protocol settings, the key file and the host's own areas.
    EXPECT_EQ(std::memcmp(record.protocolSettings, before.protocolSettings, sizeof record.protocolSettings), 0);
    EXPECT_EQ(std::memcmp(record.functionKeyFile, before.functionKeyFile, sizeof record.functionKeyFile), 0);
    EXPECT_EQ(std::memcmp(record.hostArea1, before.hostArea1, sizeof record.hostArea1), 0);
    EXPECT_EQ(std::memcmp(record.hostArea2, before.hostArea2, sizeof record.hostArea2), 0);
}
