// The Xmodem and Ymodem settings dialogs: the variant shown, the one clicked, and the
// text written; variants outside a dialog's buttons are kept.
#include "protocol_fixture.h"

namespace {

// Checks how the Xmodem and Ymodem dialogs turn a short comma-separated text into one checked
// radio button and back again. Each table row gives a starting text, the marks expected for it, an
// optional click and the text OK must write. RunSettings loads the text, plays the script and
// leaves the result in settingsScratch. Rows with a variant that has no button start with nothing
// checked.
class VariantTest : public ProtocolTest {};

}  // namespace

TEST_F(VariantTest, xmodemShowsAndWritesTheVariant)
{
    // The second number is the variant, 1 to 4 for the four buttons. The first follows from it on
    // OK: 1 for variants 0 to 2 and 2 for 3 to 5, so 1,5, comes back as 2,5, although nothing was
    // clicked.
    const struct {
        const char* text;
        const char* shown;  // 300..303
        int click;          // 0: none
        const char* written;
    } cases[] = {
        {"", "1000", 0, "1,1,"},         {"", "1000", IDC_XM_CRC, "1,2,"},
        {"", "1000", IDC_XM_1K, "2,3,"}, {"", "1000", IDC_XM_1K_G, "2,4,"},
        {"2,4,", "0001", 0, "2,4,"},     {"2,4,", "0001", IDC_XM_CHECKSUM, "1,1,"},
        {"1,0,", "0000", 0, "1,0,"},     {"1,5,", "0000", 0, "2,5,"},
        {"2,5,", "0000", IDC_XM_CRC, "1,2,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" click " + std::to_string(c.click));
        DialogScript script;
        script.WaitFor("Xmodem settings").Inspect([&c](const DialogView& dialog) {
            EXPECT_EQ(Checked(dialog, {300, 301, 302, 303}), c.shown);
        });
        if (c.click) {
            script.Click(c.click).Inspect([&c](const DialogView& dialog) {
                // The id minus 300 is the button's place in the string: 301 replaces the character
                // at index 1 and gives 0100. This needs the four ids to be consecutive.
                EXPECT_EQ(Checked(dialog, {300, 301, 302, 303}), std::string("0000").replace(c.click - 300, 1, "1"));
            });
        }
        script.Click(IDOK);
        EXPECT_EQ(RunSettings("XmodemSettings", XMODEMSETTINGSDLGBOXPROC, c.text, script), IDOK);
        EXPECT_STREQ(settingsScratch, c.written);
    }
}

TEST_F(VariantTest, ymodemShowsAndWritesTheVariant)
{
    // The single number is 1 for G and 2 for plain Ymodem. A 3 checks neither button and is kept
    // by OK, while a click replaces an unlisted number, as 0 becomes 2.
    const struct {
        const char* text;
        const char* shown;  // 400, 401
        int click;
        const char* written;
    } cases[] = {
        {"", "10", 0, "1,"}, {"", "10", IDC_YM_PLAIN, "2,"}, {"2,", "01", 0, "2,"},
        {"2,", "01", IDC_YM_G, "1,"}, {"3,", "00", 0, "3,"}, {"0,", "00", IDC_YM_PLAIN, "2,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" click " + std::to_string(c.click));
        DialogScript script;
        script.WaitFor("Ymodem settings").Inspect([&c](const DialogView& dialog) {
            EXPECT_EQ(Checked(dialog, {400, 401}), c.shown);
        });
        if (c.click) {
            script.Click(c.click).Inspect([&c](const DialogView& dialog) {
                EXPECT_EQ(Checked(dialog, {400, 401}), c.click == IDC_YM_G ? "10" : "01");
            });
        }
        script.Click(IDOK);
        EXPECT_EQ(RunSettings("YmodemSettings", YMODEMSETTINGSDLGBOXPROC, c.text, script), IDOK);
        EXPECT_STREQ(settingsScratch, c.written);
    }
}

TEST_F(VariantTest, cancelKeepsTheText)
{
    // Each click picks a variant whose text differs from 2,4, so a write despite Cancel would be
    // noticed.
    const struct {
        const char* templateName;
        DLGPROC procedure;
        const char* caption;
        int click;
    } cases[] = {
        {"XmodemSettings", XMODEMSETTINGSDLGBOXPROC, "Xmodem settings", IDC_XM_CHECKSUM},
        {"YmodemSettings", YMODEMSETTINGSDLGBOXPROC, "Ymodem settings", IDC_YM_G},
    };
    for (const auto& c : cases) {
        DialogScript script;
        script.WaitFor(c.caption).Click(c.click).Click(IDCANCEL);
        EXPECT_EQ(RunSettings(c.templateName, c.procedure, "2,4,", script), IDCANCEL) << c.caption;
        EXPECT_STREQ(settingsScratch, "2,4,") << c.caption;
    }
}
