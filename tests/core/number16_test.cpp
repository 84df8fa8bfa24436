// Reading and showing 16-bit numbers in a real edit field.
#include <gtest/gtest.h>

#include "core/number16.h"
#include "core_test_ids.h"

namespace {

// Gives each test a real dialog with an edit field and no dialog procedure, so the text passes
// through the same Windows calls as in use. Each test gets its own window and destroys it
// afterwards.
class Number16Test : public testing::Test {
protected:
    void SetUp() override
    {
        dialog_ = CreateDialogA(GetModuleHandleA(nullptr), "NUMBERS", nullptr, nullptr);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a window.
        ASSERT_NE(dialog_, nullptr);
    }
    void TearDown() override { DestroyWindow(dialog_); }

    std::string Shown() const
    {
        char text[32];
        GetDlgItemTextA(dialog_, IDC_NUMBERS_FIELD, text, sizeof text);
        return text;
    }

    HWND dialog_ = nullptr;
};

// One text with the outcome of both readings. Where a reading is not ok, its value is still
// checked and must be 0.
struct ReadCase {
    const char* text;
    bool unsignedOk;
    uint16_t unsignedValue;
    bool signedOk;
    int16_t signedValue;
};

// The edges lie where the two ranges part: 32768 fits only unsigned, -32768 only signed, 65536
// neither. Leading spaces and a plus sign are accepted, and reading stops at the first character
// that is no digit, so "12abc" gives 12.
const ReadCase kReadCases[] = {
    {"0", true, 0, true, 0},
    {"65535", true, 65535, false, 0},
    {"65536", false, 0, false, 0},
    {"-1", false, 0, true, -1},
    {"32767", true, 32767, true, 32767},
    {"32768", true, 32768, false, 0},
    {"-32768", false, 0, true, -32768},
    {"-32769", false, 0, false, 0},
    {"", false, 0, false, 0},
    {"abc", false, 0, false, 0},
    {" 12", true, 12, true, 12},
    {"12abc", true, 12, true, 12},
    {"+7", true, 7, true, 7},
    {" -5", false, 0, true, -5},
    {"99999999999", false, 0, false, 0},
};

}  // namespace

TEST_F(Number16Test, readsOnlyWhatFitsSixteenBits)
{
    for (const ReadCase& c : kReadCases) {
        SetDlgItemTextA(dialog_, IDC_NUMBERS_FIELD, c.text);
        // Starts as the opposite of the expected answer, so a function that never writes the flag
        // fails.
        BOOL translated = !c.unsignedOk;
        uint16_t asUnsigned = ReadUnsigned16(dialog_, IDC_NUMBERS_FIELD, &translated);
        EXPECT_EQ(translated != FALSE, c.unsignedOk) << "unsigned \"" << c.text << "\"";
        EXPECT_EQ(asUnsigned, c.unsignedValue) << "unsigned \"" << c.text << "\"";

        translated = !c.signedOk;
        int16_t asSigned = ReadSigned16(dialog_, IDC_NUMBERS_FIELD, &translated);
        EXPECT_EQ(translated != FALSE, c.signedOk) << "signed \"" << c.text << "\"";
        EXPECT_EQ(asSigned, c.signedValue) << "signed \"" << c.text << "\"";
    }
}

// The same sixteen bits shown both ways: 65535 is -1 when signed (65535 - 65536), and up to 32767
// the two agree. The field is read after each call because the next one replaces its text.
TEST_F(Number16Test, showsAWordSignedOrUnsigned)
{
    const struct {
        uint16_t word;
        const char* asSigned;
        const char* asUnsigned;
    } cases[] = {
        {0, "0", "0"}, {65535, "-1", "65535"}, {32768, "-32768", "32768"}, {32767, "32767", "32767"}, {40, "40", "40"},
    };
    for (const auto& c : cases) {
        ShowSigned16(dialog_, IDC_NUMBERS_FIELD, c.word);
        EXPECT_EQ(Shown(), c.asSigned) << "signed " << c.word;
        ShowUnsigned16(dialog_, IDC_NUMBERS_FIELD, c.word);
        EXPECT_EQ(Shown(), c.asUnsigned) << "unsigned " << c.word;
    }
}
