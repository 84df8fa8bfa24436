// The Zmodem settings dialog: the text's choices as check boxes, a combo box and three
// radio groups, the text written on OK and the record's automatic downloading.
#include "protocol_fixture.h"

namespace {

// Checks the Zmodem settings dialog against two stores: the 14-character settings text and the
// automatic download word in the working record. RunZmodem loads a text, plays the script on the
// dialog and leaves the written text in settingsScratch. The tests cover the defaults, single
// choices, codes without a control of their own, and the difference between OK and Cancel. The
// record's word is shown beside the text's choices but is never part of the text.
constexpr const char* kCaption = "Zmodem Settings";

class ZmodemTest : public ProtocolTest {
protected:
    INT_PTR RunZmodem(const std::string& text, DialogScript& script)
    {
        return RunSettings("ZmodemSettings", ZMODEMSETTINGSDLGBOXPROC, text, script);
    }
};

// The marks stand for streaming, 1K, 2K and 4K in this order, so 1000 means streaming.
std::string Windows(const DialogView& dialog)
{
    return Checked(dialog, {IDC_ZM_WINDOW, IDC_ZM_WINDOW_1K, IDC_ZM_WINDOW_2K, IDC_ZM_WINDOW_4K});
}

}  // namespace

TEST_F(ZmodemTest, anEmptyTextShowsTheDefaultsAndOkWritesThem)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(dialog.Items(IDC_ZM_RECOVERY),
                      (std::vector<std::string>{"Protect", "Overwrite", "Append", "Update (newer & longer)",
                                                "Update (newer)", "Update (different)"}));
            EXPECT_EQ(dialog.Selection(IDC_ZM_RECOVERY), 2);
            EXPECT_EQ(Checked(dialog, {IDC_ZM_AUTO_DOWNLOAD, IDC_ZM_RESUME}), "11");
            EXPECT_EQ(Checked(dialog, {IDC_ZM_FILE_TYPE, IDC_ZM_BINARY}), "01");
            EXPECT_EQ(Checked(dialog, {IDC_ZM_CRC, IDC_ZM_CRC32}), "01");
            EXPECT_EQ(Windows(dialog), "1000");
            EXPECT_EQ(HelpContext(dialog), 5280u);
        })
        .Click(IDOK);
    EXPECT_EQ(RunZmodem("", script), IDOK);
    EXPECT_STREQ(settingsScratch, "00130341000400");
    EXPECT_EQ(workingRecord.autoZmodemDownload, 1);
}

TEST_F(ZmodemTest, theChoicesAreWrittenIntoTheText)
{
    const struct {
        const char* what;
        const char* text;
        std::vector<int> clicks;
        int recovery;  // -1: not picked
        const char* written;
    } cases[] = {
        {"binary with 32-bit CRC", "00100342040400", {IDC_ZM_BINARY, IDC_ZM_CRC32}, -1, "00130341040400"},
        {"binary with 16-bit CRC", "", {IDC_ZM_CRC}, -1, "00100341000400"},
        {"hex whatever the CRC", "", {IDC_ZM_FILE_TYPE}, -1, "00130342000400"},
        {"hex, 16-bit", "", {IDC_ZM_CRC, IDC_ZM_FILE_TYPE}, -1, "00100342000400"},
        {"4K window", "", {IDC_ZM_WINDOW_4K}, -1, "00130341040400"},
        {"2K window", "", {IDC_ZM_WINDOW_2K}, -1, "00130341020400"},
        {"no resumption", "", {IDC_ZM_RESUME}, -1, "00030341000400"},
        {"protect", "", {}, 0, "00130741000400"},
        {"update if different", "", {}, 5, "00130641000400"},
        {"carried flags and word kept", "000f0443019876", {}, -1, "000f0441019876"},
    };
    for (const auto& c : cases) {
        DialogScript script;
        script.WaitFor(kCaption);
        for (int id : c.clicks)
            script.Click(id);
        // 0 is a real choice, Protect, so only a negative number can mean that nothing is picked.
        if (c.recovery >= 0)
            script.PickItem(IDC_ZM_RECOVERY, c.recovery);
        script.Click(IDOK);
        EXPECT_EQ(RunZmodem(c.text, script), IDOK) << c.what;
        EXPECT_STREQ(settingsScratch, c.written) << c.what;
    }
}

TEST_F(ZmodemTest, aBinaryFrameWithA32BitCrcShowsAsBinaryAgain)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(Checked(dialog, {IDC_ZM_FILE_TYPE, IDC_ZM_BINARY}), "01");
            EXPECT_EQ(Checked(dialog, {IDC_ZM_CRC, IDC_ZM_CRC32}), "01");
        })
        .Click(IDOK);
    EXPECT_EQ(RunZmodem("00130341000400", script), IDOK);
    // The dialog's own default output must pass through unchanged, so that opening it and pressing
    // OK alters nothing.
    EXPECT_STREQ(settingsScratch, "00130341000400");
}

TEST_F(ZmodemTest, windowCodesOutsideTheButtons)
{
    // Code 03 shows as 4K and is written as 04. Code 05 has no button and is kept until one is
    // clicked. The -1 in the last row is read as a signed number and written as the two digits ff.
    const struct {
        const char* text;
        const char* shown;
        int click;
        const char* written;
    } cases[] = {
        {"00130343030400", "0001", 0, "00130341040400"},
        {"00130343050400", "0000", 0, "00130341050400"},
        {"00130343050400", "0000", IDC_ZM_WINDOW_1K, "00130341010400"},
        // A negative window code checks no button of any group.
        {"00130343-10400", "0000", 0, "00130341ff0400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DialogScript script;
        script.WaitFor(kCaption).Inspect([&c](const DialogView& dialog) {
            EXPECT_EQ(Windows(dialog), c.shown);
            EXPECT_EQ(Checked(dialog, {IDC_ZM_CRC, IDC_ZM_CRC32}), "01");
        });
        if (c.click) {
            script.Click(c.click).Inspect([&c](const DialogView& dialog) {
                EXPECT_EQ(Windows(dialog), "0100");
            });
        }
        script.Click(IDOK);
        EXPECT_EQ(RunZmodem(c.text, script), IDOK);
        EXPECT_STREQ(settingsScratch, c.written);
    }
}

TEST_F(ZmodemTest, aCrashRecoveryNotInTheListSelectsNothingAndIsKept)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Selection(IDC_ZM_RECOVERY), -1); })
        .Click(IDOK);
    // Code 02 belongs to no line, so the combo box reports -1 for no selection. OK keeps the 02
    // and changes only the frame type, from 43 to 41.
    EXPECT_EQ(RunZmodem("00130243000400", script), IDOK);
    EXPECT_STREQ(settingsScratch, "00130241000400");
}

TEST_F(ZmodemTest, automaticDownloadingIsWrittenToTheRecordOnOkOnly)
{
    DialogScript script;
    // Hex is clicked as well, so a Cancel that still wrote would change the text and not just the
    // record.
    script.WaitFor(kCaption).Click(IDC_ZM_AUTO_DOWNLOAD).Click(IDC_ZM_FILE_TYPE).Click(IDCANCEL);
    EXPECT_EQ(RunZmodem("00130341000400", script), IDCANCEL);
    EXPECT_STREQ(settingsScratch, "00130341000400");
    EXPECT_EQ(workingRecord.autoZmodemDownload, 1);

    // The record is not reset between the two runs. It still holds 1 because the first was
    // cancelled, so this click switches downloading off.
    DialogScript confirmed;
    confirmed.WaitFor(kCaption).Click(IDC_ZM_AUTO_DOWNLOAD).Click(IDOK);
    EXPECT_EQ(RunZmodem("", confirmed), IDOK);
    EXPECT_EQ(workingRecord.autoZmodemDownload, 0);
}
