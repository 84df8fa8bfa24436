// The ASCII transfer settings dialog: the record's nine words shown and written, value
// edits enabled only while their option is chosen, and 16-bit reads of the edits.
#include <cstring>

#include "protocol_fixture.h"

namespace {

// Plays scripted clicks and typing into the ASCII settings dialog and checks both what its
// controls show and what workingRecord holds afterwards. Each test first fills a DialogScript with
// steps, and RunAscii then opens the dialog, plays them and returns the ID of the button that
// closed it. The button groups and the enabled edits are read as strings of 0 and 1, so one
// comparison covers a whole group.
constexpr const char* kCaption = "Ascii File Transfer Settings";

class AsciiSettingsTest : public ProtocolTest {
protected:
    INT_PTR RunAscii(DialogScript& script) { return Run("AsciiSettings", ASCIISETTINGSDLGBOXPROC, script); }
};

std::string CharGroup(const DialogView& dialog)
{
    // One digit for each button in the order given, which is also the mode's number: "01" is mode
    // 1, character echo.
    return Checked(dialog, {IDC_AS_CHAR_MODE, IDC_AS_CHAR_ECHO});
}

std::string LineGroup(const DialogView& dialog)
{
    // Read the same way: "0010" is mode 2, the manual button, and "0001" is mode 3, waiting for a
    // character.
    return Checked(dialog, {IDC_AS_LINE_MODE, IDC_AS_LINE_ECHO, IDC_AS_LINE_MANUAL, IDC_AS_LINE_CHAR});
}

// The enabled states of edits 601, 609, 610 and 611.
std::string EnabledEdits(const DialogView& dialog)
{
    // The digits stand for tab width, character delay, line delay and wait character, in that
    // order, so "0110" means that just the two delays can be edited.
    std::string states;
    for (int id : {IDC_AS_TAB_WIDTH, IDC_AS_CHAR_DELAY, IDC_AS_LINE_DELAY, IDC_AS_WAIT_CHAR})
        states += dialog.IsEnabled(id) ? '1' : '0';
    return states;
}

}  // namespace

TEST_F(AsciiSettingsTest, theDefaultRecordShowsDelaysAndNoTabExpansion)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(CharGroup(dialog), "10");
            EXPECT_EQ(LineGroup(dialog), "1000");
            EXPECT_EQ(EnabledEdits(dialog), "0110");
            EXPECT_EQ(dialog.Text(IDC_AS_CHAR_DELAY), "0");
            EXPECT_EQ(dialog.Text(IDC_AS_LINE_DELAY), "0");
            EXPECT_EQ(dialog.Text(IDC_AS_TAB_WIDTH), "8");
            EXPECT_FALSE(dialog.IsChecked(IDC_AS_EXPAND_TABS));
            EXPECT_EQ(HelpContext(dialog), 5265u);
        })
        .Click(IDOK);
    // Building the script has not run the dialog yet, so this copy still holds the state before
    // it. OK with nothing touched must leave every byte as it was.
    PhoneBookRecord before = workingRecord;
    EXPECT_EQ(RunAscii(script), IDOK);
    EXPECT_EQ(std::memcmp(&workingRecord, &before, sizeof before), 0);
}

TEST_F(AsciiSettingsTest, eachValueEditIsEnabledWhileItsOptionIsChosen)
{
    DialogScript script;
    // The enabled edits follow each click. Expanding tabs opens the tab width (0110 to 1110),
    // waiting for a character swaps the line delay for the wait character (1101), character echo
    // closes the character delay (1001), and clicking tabs again closes the tab width (0001).
    script.WaitFor(kCaption)
        .Click(IDC_AS_EXPAND_TABS)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(EnabledEdits(dialog), "1110"); })
        .SetText(IDC_AS_TAB_WIDTH, "4")
        .Click(IDC_AS_LINE_CHAR)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(LineGroup(dialog), "0001");
            EXPECT_EQ(EnabledEdits(dialog), "1101");
        })
        .Click(IDC_AS_CHAR_ECHO)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(CharGroup(dialog), "01");
            EXPECT_EQ(EnabledEdits(dialog), "1001");
        })
        .SetText(IDC_AS_WAIT_CHAR, "62")
        .Click(IDC_AS_EXPAND_TABS)
        .Click(IDC_AS_BLANK_LINES)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(EnabledEdits(dialog), "0001"); })
        .Click(IDC_AS_OUTPUT_FILTER)
        .Click(IDOK);
    EXPECT_EQ(RunAscii(script), IDOK);
    EXPECT_EQ(workingRecord.asciiCharDelayMode, 1);
    EXPECT_EQ(workingRecord.asciiLineDelayMode, 3);
    EXPECT_EQ(workingRecord.asciiWaitChar, 62);
    // The box was clicked twice, so it ends up off.
    EXPECT_EQ(workingRecord.asciiExpandTabs, 0);
    EXPECT_EQ(workingRecord.asciiTabWidth, 4);  // read from the disabled edit too
    EXPECT_EQ(workingRecord.asciiBlankLines, 1);
    EXPECT_EQ(workingRecord.asciiOutputFilter, 1);
}

TEST_F(AsciiSettingsTest, anEditChangesItsWordOnlyWhenItHoldsASixteenBitNumber)
{
    // 300 is a value that no accepted text here produces, so finding it afterwards means the word
    // was left alone. 65535 is the largest that fits and 65536 the first that doesn't; a leading
    // blank or plus sign is accepted.
    const struct {
        const char* typed;
        uint16_t stored;
    } cases[] = {
        {"", 300}, {"-5", 300}, {"65536", 300}, {"abc", 300}, {"65535", 65535}, {" 12", 12}, {"+7", 7}, {"0", 0},
    };
    for (const auto& c : cases) {
        // Set again for every case, because the run before may have stored its own number.
        workingRecord.asciiLineDelay = 300;
        workingRecord.asciiCharDelay = 300;
        DialogScript script;
        script.WaitFor(kCaption).SetText(IDC_AS_LINE_DELAY, c.typed).SetText(IDC_AS_CHAR_DELAY, c.typed).Click(IDOK);
        EXPECT_EQ(RunAscii(script), IDOK);
        EXPECT_EQ(workingRecord.asciiLineDelay, c.stored) << '"' << c.typed << '"';
        EXPECT_EQ(workingRecord.asciiCharDelay, c.stored) << '"' << c.typed << '"';
    }
}

TEST_F(AsciiSettingsTest, aModeOutOfRangeChecksNoButtonAndIsKeptUnlessAButtonIsClicked)
{
    // Character mode 2 would be the line group's first button.
    workingRecord.asciiCharDelayMode = 2;
    // The line group's modes run from 0 to 3, so 9 matches no button.
    workingRecord.asciiLineDelayMode = 9;
    workingRecord.asciiLineDelay = 65535;
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            // With no button chosen, no edit is enabled either, but the line delay is still shown,
            // as an unsigned number.
            EXPECT_EQ(CharGroup(dialog), "00");
            EXPECT_EQ(LineGroup(dialog), "0000");
            EXPECT_EQ(EnabledEdits(dialog), "0000");
            EXPECT_EQ(dialog.Text(IDC_AS_LINE_DELAY), "65535");
        })
        .Click(IDOK);
    EXPECT_EQ(RunAscii(script), IDOK);
    EXPECT_EQ(workingRecord.asciiCharDelayMode, 2);
    EXPECT_EQ(workingRecord.asciiLineDelayMode, 9);

    // Starts from the modes 2 and 9 that the first run kept. Clicking a line button replaces the 9
    // with that button's mode, while the character group, still without a choice, keeps its 2.
    DialogScript again;
    again.WaitFor(kCaption)
        .Click(IDC_AS_LINE_MANUAL)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(CharGroup(dialog), "00");
            EXPECT_EQ(LineGroup(dialog), "0010");
        })
        .Click(IDOK);
    EXPECT_EQ(RunAscii(again), IDOK);
    EXPECT_EQ(workingRecord.asciiCharDelayMode, 2);
    EXPECT_EQ(workingRecord.asciiLineDelayMode, 2);
}

TEST_F(AsciiSettingsTest, cancelWritesNothing)
{
    // One button, one check box and one edit are changed from their defaults, so a write of any of
    // the three would show in the comparison.
    PhoneBookRecord before = workingRecord;
    DialogScript script;
    script.WaitFor(kCaption)
        .Click(IDC_AS_LINE_ECHO)
        .Click(IDC_AS_OUTPUT_FILTER)
        .SetText(IDC_AS_CHAR_DELAY, "9")
        .Click(IDCANCEL);
    EXPECT_EQ(RunAscii(script), IDCANCEL);
    EXPECT_EQ(std::memcmp(&workingRecord, &before, sizeof before), 0);
}
