// The key name table and the colour table, against the lists the keys are known by.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fkeys/fkeys.h"

namespace {

// Every key name in groups of consecutive codes.
std::map<std::string, int> KnownKeys()
{
    // A group is its first code and the names that follow on from it: in the group of 714, Del is
    // at index 8 and so has code 722. The codes between groups, such as 713, 725, 745 and 747,
    // belong to no key.
    std::vector<std::pair<int, std::vector<std::string>>> groups = {
        {8, {"Bs", "Rtab", "Lfeed"}},
        {13, {"Return"}},
        {27, {"Esc"}},
        {710, {"AltDsh", "AltEq", "Break"}},
        {714, {"CtlEnd", "CtlHome", "CtlLeft", "CtlPgDn", "CtlPgUp", "CtlPrt", "CtlRet", "CtlRght", "Del", "DnArr",
               "End"}},
        {726, {"Home", "Ins", "LfArr", "Ltab", "NL-0", "NL-1", "NL-2", "NL-3", "NL-4", "NL-5", "NL-6", "NL-7", "NL-8",
               "NL-9", "NL-Dot", "NL-Dsh", "NL-Pls", "PgDn", "PgUp"}},
        {746, {"RiArr"}},
        {748, {"UpArr"}},
    };
    // Twelve function keys per prefix: F1 to F12 are 600 to 611, and Sft-F1 follows at 612.
    for (auto [first, prefix] : {std::pair{600, ""}, {612, "Sft-"}, {624, "Ctl-"}, {688, "Alt-"}}) {
        std::vector<std::string> names;
        for (int i = 1; i <= 12; ++i)
            names.push_back(prefix + ("F" + std::to_string(i)));
        groups.push_back({first, names});
    }
    // Twenty-six letters per prefix: Ctl-A to Ctl-Z are 636 to 661, and Alt-X is 662 + 23 = 685.
    for (auto [first, prefix] : {std::pair{636, "Ctl-"}, {662, "Alt-"}}) {
        std::vector<std::string> names;
        for (char c = 'A'; c <= 'Z'; ++c)
            names.push_back(prefix + std::string(1, c));
        groups.push_back({first, names});
    }
    std::vector<std::string> digits;
    for (char c = '0'; c <= '9'; ++c)
        digits.push_back("Alt-" + std::string(1, c));
    groups.push_back({700, digits});

    std::map<std::string, int> keys;
    for (const auto& [first, names] : groups) {
        for (size_t i = 0; i < names.size(); ++i)
            keys[names[i]] = first + static_cast<int>(i);
    }
    return keys;
}

}  // namespace

TEST(KeyNames, theTableHoldsEveryKnownKeyOnceInAscendingOrder)
{
    std::map<std::string, int> known = KnownKeys();
    ASSERT_EQ(known.size(), static_cast<size_t>(kKeyNames));
    std::map<std::string, int> stored;
    for (int i = 0; i < kKeyNames; ++i) {
        stored[KeyNameTable[i].name] = KeyNameTable[i].code;
        // Names must rise strictly in byte order, so a name stored twice fails here as well as one
        // out of place.
        if (i > 0) {
            EXPECT_LT(std::strcmp(KeyNameTable[i - 1].name, KeyNameTable[i].name), 0) << "row " << i;
        }
    }
    EXPECT_EQ(stored, known);
    EXPECT_STREQ(KeyNameTable[0].name, "Alt-0");
    EXPECT_STREQ(KeyNameTable[kKeyNames - 1].name, "UpArr");
}

TEST(KeyNames, everyNameAndCodeLeadToEachOther)
{
    for (const auto& [name, code] : KnownKeys()) {
        EXPECT_EQ(KeyNameToCode(name.c_str()), code) << name;
        // The buffer starts with other text, so a call that writes nothing cannot pass.
        char back[kKeyNameLength + 1] = "junk";
        KeyCodeToName(code, back);
        EXPECT_EQ(back, name) << code;
    }
}

TEST(KeyNames, namesAreFoundIgnoringLetterCaseOnly)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"f1", 600}, {"F1", 600}, {"alt-x", 685}, {"UPARR", 748}, {"nl-dot", 740}, {"F1 ", -1},
        {" F1", -1}, {"", -1},    {"F13", -1},    {"Alt X", -1},  {"Up", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyNameToCode(c.name), c.code) << '"' << c.name << '"';
}

TEST(KeyNames, codesWithoutANameGiveTheEmptyText)
{
    // Values just outside the groups or in the gaps between them: 7 lies below Bs, 599 below F1
    // and 749 above UpArr. The call must empty the buffer and not leave "junk" in it.
    for (int code : {-1, 0, 7, 599, 713, 725, 745, 747, 749}) {
        char name[kKeyNameLength + 1] = "junk";
        KeyCodeToName(code, name);
        EXPECT_STREQ(name, "") << code;
    }
}

TEST(Colours, onlyTheEightTableColoursHaveAPosition)
{
    // Red is the low byte, and the position adds 1 for red, 2 for green and 4 for blue: 0x00FFFF
    // is red and green, so 3. The match is on all 32 bits, which is why 0x010000FF is not red.
    const struct {
        uint32_t colour;
        int index;
    } cases[] = {
        {0x000000, 0}, {0x0000FF, 1}, {0x00FF00, 2},  {0x00FFFF, 3},     {0xFF0000, 4},    {0xFF00FF, 5},
        {0xFFFF00, 6}, {0xFFFFFF, 7}, {0x808080, -1}, {0x010000FF, -1}, {0x0000FE, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColourIndex(c.colour), c.index) << std::hex << c.colour;
}
