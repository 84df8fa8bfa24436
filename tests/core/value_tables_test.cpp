// The value tables' texts, written at start-up, and FindTableEntry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/module_state.h"
#include "core/value_tables.h"

namespace {

// Expects a table closed by an entry with empty text, which is not included; without one the loop
// would run past the end.
std::vector<std::string> Texts(const ValueTableEntry* table)
{
    std::vector<std::string> texts;
    for (; table->text[0] != '\0'; ++table)
        texts.push_back(table->text);
    return texts;
}

// InitLibrary runs before each test because the texts compared here are written at start-up.
class ValueTablesTest : public testing::Test {
protected:
    void SetUp() override { InitLibrary(GetModuleHandleA(nullptr)); }
};

}  // namespace

TEST_F(ValueTablesTest, textsAreWrittenAtStartUp)
{
    using Texts_ = std::vector<std::string>;
    EXPECT_EQ(Texts(baudTable), (Texts_{"75", "110", "150", "300", "600", "1200", "2400", "4800", "9600", "14400",
                                        "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(Texts(parityTable), (Texts_{"None", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(Texts(dataBitsTable), (Texts_{"7", "8"}));
    EXPECT_EQ(Texts(stopBitsTable), (Texts_{"1", "2"}));
    EXPECT_EQ(Texts(flowControlTable), (Texts_{"None", "Xon/Xoff", "Hardware"}));
}

// Looks up by stored value, which is not always the text as a number. Values have sixteen bits, so
// 115200 is kept as 115200 - 65536 = 49664, and both ways of writing it are tried. The stop bits
// "1" and "2" have the values 0 and 2, so looking for 1 finds nothing.
TEST_F(ValueTablesTest, findTableEntryFindsTheFirstEntryWithTheValue)
{
    const struct {
        const ValueTableEntry* table;
        uint16_t value;
        const char* text;  // nullptr: not found
    } cases[] = {
        {baudTable, 49664, "115200"}, {baudTable, 75, "75"},        {baudTable, 115200 & 0xFFFF, "115200"},
        {baudTable, 0, nullptr},      {baudTable, 57601, nullptr},  {parityTable, 0, "None"},
        {parityTable, 4, "Space"},    {parityTable, 5, nullptr},    {stopBitsTable, 0, "1"},
        {stopBitsTable, 2, "2"},      {stopBitsTable, 1, nullptr},  {flowControlTable, 2, "Hardware"},
        {dataBitsTable, 9, nullptr},
    };
    for (const auto& c : cases) {
        const ValueTableEntry* found = FindTableEntry(c.table, c.value);
        if (c.text) {
            // Must stop the test on null, since the next lines read through the pointer.
            ASSERT_NE(found, nullptr) << "value " << c.value;
            EXPECT_STREQ(found->text, c.text) << "value " << c.value;
            EXPECT_EQ(found->value, c.value);
        } else {
            EXPECT_EQ(found, nullptr) << "value " << c.value;
        }
    }
}
