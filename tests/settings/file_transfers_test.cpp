// The "File Transfers" dialog driven as a user drives it: the ASCII transfer words, the
// two pacing groups of radio buttons and the check boxes.
#include <cstring>

#include "marldex.h"
#include "resources/settings_ids.h"
#include "settings_fixture.h"

namespace {

// Runs the dialog procedure on workingRecord and checks what the user sees and which words OK
// writes back. The fixture fills the ASCII words before each test. The test then queues its steps
// in a DialogScript and hands it to RunFileTransfers, so the Inspect checks run while the dialog
// is open and the checks on workingRecord come after it has closed. A test that runs the dialog
// twice starts the second run from the record the first one left.
constexpr const char* kCaption = "File Transfers";
// The order matters here and in kLineButtons: a button's index is the mode stored for it. Line
// mode 2 checks the third button, which Checked gives as "0010".
constexpr int kCharButtons[] = {IDC_FT_CHAR_DELAY_MODE, IDC_FT_CHAR_ECHO};
constexpr int kLineButtons[] = {IDC_FT_LINE_DELAY_MODE, IDC_FT_LINE_ECHO, IDC_FT_LINE_MANUAL, IDC_FT_LINE_CHAR};

class FileTransfersTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the values below are the last ones written before the
        // test body.
        SettingsTest::SetUp();
        PhoneBookRecord& r = workingRecord;
        r.asciiCharDelayMode = 1;
        r.asciiCharDelay = 12;
        r.asciiLineDelayMode = 2;
        // The largest value a 16-bit word holds, so the first test also covers the top of the
        // range.
        r.asciiLineDelay = 65535;
        r.asciiWaitChar = 13;
        r.asciiExpandTabs = 1;
        r.asciiTabWidth = 8;
        r.asciiBlankLines = 0;
        r.asciiOutputFilter = 1;
    }
    INT_PTR RunFileTransfers(DialogScript& script) { return Run("FileTransfers", FILETRANSFERSDLGBOXPROC, script); }
};

// The checked buttons of a group, as "0100" for its second button.
template <size_t N>
std::string Checked(const DialogView& dialog, const int (&ids)[N])
{
    std::string marks;
    for (int id : ids)
        marks += dialog.IsChecked(id) ? '1' : '0';
    return marks;
}

// Compares 18 bytes from asciiCharDelayMode on, so it relies on the nine words that SetUp fills
// lying next to each other in the record, with that one first. A field moved into or out of that
// run changes what is compared.
bool SameAsciiWords(const PhoneBookRecord& a, const PhoneBookRecord& b)
{
    return std::memcmp(&a.asciiCharDelayMode, &b.asciiCharDelayMode, 9 * sizeof(uint16_t)) == 0;
}

}  // namespace

TEST_F(FileTransfersTest, showsTheWordsAndOkWithoutChangesKeepsThem)
{
    PhoneBookRecord before = workingRecord;
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(dialog.Text(IDC_FT_CHAR_DELAY), "12");
            EXPECT_EQ(dialog.Text(IDC_FT_LINE_DELAY), "65535");
            EXPECT_EQ(dialog.Text(IDC_FT_WAIT_CHAR), "13");
            EXPECT_EQ(dialog.Text(IDC_FT_TAB_WIDTH), "8");
            EXPECT_EQ(Checked(dialog, kCharButtons), "01");
            EXPECT_EQ(Checked(dialog, kLineButtons), "0010");
            EXPECT_TRUE(dialog.IsChecked(IDC_FT_EXPAND_TABS));
            EXPECT_FALSE(dialog.IsChecked(IDC_FT_BLANK_LINES));
            // The binary group is shown as the template has it.
            EXPECT_EQ(dialog.Text(IDC_FT_PROTOCOL), "Xmodem");
            EXPECT_TRUE(dialog.Items(IDC_FT_PROTOCOL_LIST).empty());
        })
        .Click(IDOK);
    EXPECT_EQ(RunFileTransfers(script), IDOK);
    EXPECT_TRUE(SameAsciiWords(workingRecord, before));
}

TEST_F(FileTransfersTest, okStoresTheChosenModesValuesAndBoxes)
{
    // Each step moves away from what SetUp stored: the modes go from 1 and 2 to 0 and 3, and the
    // two boxes swap from on and off to off and on. A value that OK failed to write would show.
    DialogScript script;
    script.WaitFor(kCaption)
        .Click(IDC_FT_CHAR_DELAY_MODE)
        .Click(IDC_FT_LINE_CHAR)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(Checked(dialog, kCharButtons), "10");
            EXPECT_EQ(Checked(dialog, kLineButtons), "0001");
        })
        .SetText(IDC_FT_WAIT_CHAR, "62")
        .SetText(IDC_FT_CHAR_DELAY, "0")
        .SetText(IDC_FT_LINE_DELAY, "300")
        .SetText(IDC_FT_TAB_WIDTH, "4")
        .Click(IDC_FT_EXPAND_TABS)
        .Click(IDC_FT_BLANK_LINES)
        .Click(IDOK);
    EXPECT_EQ(RunFileTransfers(script), IDOK);
    const PhoneBookRecord& r = workingRecord;
    EXPECT_EQ(r.asciiCharDelayMode, 0);
    EXPECT_EQ(r.asciiCharDelay, 0);
    EXPECT_EQ(r.asciiLineDelayMode, 3);
    EXPECT_EQ(r.asciiLineDelay, 300);
    EXPECT_EQ(r.asciiWaitChar, 62);
    EXPECT_EQ(r.asciiTabWidth, 4);
    EXPECT_EQ(r.asciiExpandTabs, 0);
    EXPECT_EQ(r.asciiBlankLines, 1);
    // No step touches this word, so it must still hold the 1 from SetUp.
    EXPECT_EQ(r.asciiOutputFilter, 1);
}

// Each of the four fields keeps its word unless it reads as a 16-bit unsigned number.
TEST_F(FileTransfersTest, aFieldThatDoesNotReadKeepsItsWord)
{
    const int fields[] = {IDC_FT_CHAR_DELAY, IDC_FT_LINE_DELAY, IDC_FT_WAIT_CHAR, IDC_FT_TAB_WIDTH};
    // Nothing typed, a negative number, one more than 65535, and no digits at all.
    for (const char* typed : {"", "-5", "65536", "abc"}) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        // Taken anew in each round, so a word changed by one text is not reported again for the
        // next.
        PhoneBookRecord before = workingRecord;
        DialogScript script;
        script.WaitFor(kCaption);
        for (int id : fields)
            script.SetText(id, typed);
        script.Click(IDOK);
        EXPECT_EQ(RunFileTransfers(script), IDOK);
        EXPECT_TRUE(SameAsciiWords(workingRecord, before));
    }
}

// Typed key by key, every field takes five digits however narrow it is: "54321" is
// stored, and "65536" stays whole, so it does not read and the word is kept, rather than
// arriving as 6553.
TEST_F(FileTransfersTest, typedDigitsAreNotCutByTheFieldsWidth)
{
    const int fields[] = {IDC_FT_CHAR_DELAY, IDC_FT_LINE_DELAY, IDC_FT_WAIT_CHAR, IDC_FT_TAB_WIDTH};
    DialogScript script;
    script.WaitFor(kCaption);
    for (int id : fields)
        script.Type(id, "54321");
    script.Inspect([&](const DialogView& dialog) {
        for (int id : fields)
            EXPECT_EQ(dialog.Text(id), "54321") << "field " << id;
    });
    script.Click(IDOK);
    EXPECT_EQ(RunFileTransfers(script), IDOK);
    const PhoneBookRecord& r = workingRecord;
    // 54321 is above 32767, so it comes back right only if the whole 16-bit range is read as
    // unsigned.
    for (uint16_t word : {r.asciiCharDelay, r.asciiLineDelay, r.asciiWaitChar, r.asciiTabWidth})
        EXPECT_EQ(word, 54321);

    // The first run left 54321 here. With 13 back in place, a number cut to 6553 or wrapped to 0
    // would differ from the word expected below.
    workingRecord.asciiWaitChar = 13;
    DialogScript tooLarge;
    tooLarge.WaitFor(kCaption)
        .Type(IDC_FT_WAIT_CHAR, "65536")
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Text(IDC_FT_WAIT_CHAR), "65536"); })
        .Click(IDOK);
    EXPECT_EQ(RunFileTransfers(tooLarge), IDOK);
    EXPECT_EQ(workingRecord.asciiWaitChar, 13);
}

// A stored mode outside its group checks no button; OK writes it back unless a button of
// the group is clicked, and that click changes no other button.
TEST_F(FileTransfersTest, aModeOutOfRangeIsKeptUntilAButtonIsClicked)
{
    // The first value past the two character buttons, whose modes are 0 and 1; the line group's
    // modes end at 3, so 9 is outside as well.
    workingRecord.asciiCharDelayMode = 2;
    workingRecord.asciiLineDelayMode = 9;
    DialogScript kept;
    kept.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(Checked(dialog, kCharButtons), "00");
            EXPECT_EQ(Checked(dialog, kLineButtons), "0000");
        })
        .Click(IDOK);
    EXPECT_EQ(RunFileTransfers(kept), IDOK);
    EXPECT_EQ(workingRecord.asciiCharDelayMode, 2);
    EXPECT_EQ(workingRecord.asciiLineDelayMode, 9);

    // Starts with modes 2 and 9 still in the record. The click stores 1, the index of its button,
    // for the line group, while the character group keeps its 2.
    DialogScript clicked;
    clicked.WaitFor(kCaption)
        .Click(IDC_FT_LINE_ECHO)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(Checked(dialog, kCharButtons), "00");
            EXPECT_EQ(Checked(dialog, kLineButtons), "0100");
        })
        .Click(IDOK);
    EXPECT_EQ(RunFileTransfers(clicked), IDOK);
    EXPECT_EQ(workingRecord.asciiCharDelayMode, 2);
    EXPECT_EQ(workingRecord.asciiLineDelayMode, 1);
}

TEST_F(FileTransfersTest, cancelWritesNothing)
{
    PhoneBookRecord before = workingRecord;
    DialogScript script;
    script.WaitFor(kCaption)
        .Click(IDC_FT_CHAR_DELAY_MODE)
        .Click(IDC_FT_LINE_DELAY_MODE)
        .SetText(IDC_FT_CHAR_DELAY, "99")
        .SetText(IDC_FT_TAB_WIDTH, "2")
        .Click(IDC_FT_EXPAND_TABS)
        .Click(IDC_FT_BLANK_LINES)
        .Click(IDCANCEL);
    EXPECT_EQ(RunFileTransfers(script), IDCANCEL);
    // Compares the whole record, not just the ASCII words, so a write to any other field on Cancel
    // fails too.
    EXPECT_EQ(std::memcmp(&workingRecord, &before, sizeof before), 0);
}
