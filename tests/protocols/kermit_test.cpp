// The Kermit settings dialog: the values shown from the text, the packet sizes brought
// into range, the window edits enabled by the sliding window, and the text written.
#include "protocol_fixture.h"

namespace {

// Drives the Kermit settings dialog with scripted user actions and checks both what it shows and
// the text it leaves in settingsScratch. A test first builds a DialogScript; its steps are carried
// out only once RunKermit has loaded the starting text and runs the modal dialog. The text has
// fixed-width fields, so Written can read a single one back by its position. Text saved by one run
// can be fed to a second to show that it is read again.
constexpr const char* kCaption = "Kermit Settings";
// Numbers are hexadecimal: the packet sizes at 0 and 20 take four digits (0400 is 1024), the
// timeouts at 18 and 34 take two (0f is 15, 0a is 10). Position 36 holds the check method, 37 the
// filename warning, 40 the file type, 41 and 43 the window sizes, 46 long packets and 47 the
// sliding window.
constexpr char kDefaultText[] = "04000d0020230101010f04000d002023010a0120B0101111";
// The defaults with long packets off.
constexpr char kShortPacketsText[] = "04000d0020230101010f04000d002023010a0120B0101101";

class KermitTest : public ProtocolTest {
protected:
    INT_PTR RunKermit(const std::string& text, DialogScript& script)
    {
        return RunSettings("KermitSettings", KERMITSETTINGSDLGBOXPROC, text, script);
    }
    // The position must not lie beyond the end of the text, since substr then throws
    // std::out_of_range. A text that ends inside the field gives a shorter piece, which fails the
    // comparison.
    std::string Written(size_t position, size_t width) { return std::string(settingsScratch).substr(position, width); }
};

}  // namespace

TEST_F(KermitTest, anEmptyTextShowsTheDefaultsAndOkWritesThem)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            const struct {
                int id;
                const char* text;
            } edits[] = {
                {500, "1024"}, {508, "1024"}, {501, "13"}, {509, "13"}, {502, "32"}, {510, "32"}, {503, "35"},
                {511, "35"},   {505, "1"},    {512, "1"},  {506, "1"},  {507, "15"}, {513, "10"}, {517, "1"},
                {518, "1"},
            };
            for (const auto& edit : edits)
                EXPECT_EQ(dialog.Text(edit.id), edit.text) << "edit " << edit.id;
            // The marks follow the order of this list, not of the ids: long packets, filename
            // warning, quote needed, sliding window.
            EXPECT_EQ(Checked(dialog, {515, 516, 514, 519}), "1111");
            EXPECT_EQ(Checked(dialog, {520, 521, 522}), "100");
            EXPECT_EQ(Checked(dialog, {523, 524}), "01");
            EXPECT_TRUE(dialog.IsEnabled(IDC_KM_WINDOW_SIZE));
            EXPECT_EQ(HelpContext(dialog), 5285u);
        })
        .Click(IDOK);
    EXPECT_EQ(RunKermit("", script), IDOK);
    EXPECT_STREQ(settingsScratch, kDefaultText);
}

TEST_F(KermitTest, aPacketSizeIsBroughtIntoRangeWhenTheEditIsLeft)
{
    // The limits are 10 and 9024 with long packets, and 200 at the top without them. -1 ends at
    // the top, so it is not treated as a number below 10, while an empty or non-numeric edit
    // counts as too small and becomes 10.
    const struct {
        const char* text;
        const char* typed;
        const char* shown;
    } cases[] = {
        {kDefaultText, "5", "10"},        {kDefaultText, "-1", "9024"},    {kDefaultText, "9999", "9024"},
        {kDefaultText, "", "10"},         {kDefaultText, "abc", "10"},     {kDefaultText, "9024", "9024"},
        {kShortPacketsText, "5000", "200"}, {kShortPacketsText, "-1", "200"}, {kShortPacketsText, "150", "150"},
    };
    for (const auto& c : cases) {
        for (int id : {IDC_KM_RECEIVE_PACKET, IDC_KM_SEND_PACKET}) {
            // Comparing pointers is enough here, because each row stores the address of one of the
            // two arrays.
            SCOPED_TRACE(std::string(c.text == kDefaultText ? "long" : "short") + " packets, edit " +
                         std::to_string(id) + " \"" + c.typed + "\"");
            DialogScript script;
            // The range is applied when the edit loses the focus, so the script must move to
            // another edit before it looks. The lambda may hold id and c by reference because
            // RunKermit plays the script within the same iteration.
            script.WaitFor(kCaption)
                .Focus(id)
                .SetText(id, c.typed)
                .Focus(IDC_KM_RECEIVE_EOL)
                .Inspect([&](const DialogView& dialog) { EXPECT_EQ(dialog.Text(id), c.shown); })
                .Click(IDCANCEL);
            EXPECT_EQ(RunKermit(c.text, script), IDCANCEL);
        }
    }
}

TEST_F(KermitTest, turningLongPacketsOffBringsBothSizesDownAndOnRaisesNothing)
{
    DialogScript script;
    // The empty text starts with long packets on and both sizes at 1024. The first click lowers
    // them to 200; the second brings back only the check mark, not the old sizes.
    script.WaitFor(kCaption)
        .Click(IDC_KM_LONG_PACKET)
        .Inspect([](const DialogView& dialog) {
            EXPECT_FALSE(dialog.IsChecked(IDC_KM_LONG_PACKET));
            EXPECT_EQ(dialog.Text(IDC_KM_RECEIVE_PACKET), "200");
            EXPECT_EQ(dialog.Text(IDC_KM_SEND_PACKET), "200");
        })
        .Click(IDC_KM_LONG_PACKET)
        .Inspect([](const DialogView& dialog) {
            EXPECT_TRUE(dialog.IsChecked(IDC_KM_LONG_PACKET));
            EXPECT_EQ(dialog.Text(IDC_KM_RECEIVE_PACKET), "200");
            EXPECT_EQ(dialog.Text(IDC_KM_SEND_PACKET), "200");
        })
        .Click(IDOK);
    EXPECT_EQ(RunKermit("", script), IDOK);
    EXPECT_EQ(Written(0, 4), "00c8");
    EXPECT_EQ(Written(20, 4), "00c8");
    EXPECT_EQ(Written(46, 1), "1");
}

// Enter ends the dialog before the edit is left: OK brings the size into range itself.
TEST_F(KermitTest, okWithTheFocusStillInAPacketSizeClampsIt)
{
    const struct {
        const char* text;
        // 2340 is 9024 and 00c8 is 200, the upper limits with and without long packets.
        const char* written;
    } cases[] = {{kDefaultText, "2340"}, {kShortPacketsText, "00c8"}};
    for (const auto& c : cases) {
        DialogScript script;
        script.WaitFor(kCaption)
            .Focus(IDC_KM_SEND_PACKET)
            .SetText(IDC_KM_SEND_PACKET, "-1")
            .PressKey(VK_RETURN, IDC_KM_SEND_PACKET);
        EXPECT_EQ(RunKermit(c.text, script), IDOK);
        EXPECT_EQ(Written(20, 4), c.written);
    }
}

// Each other edit is a signed number taken as a 16-bit word, of which a two-digit field
// keeps the low 8 bits.
TEST_F(KermitTest, theOtherEditsAreWrittenAsTyped)
{
    // For example, -3 is the word fffd and is written as fd, and 300 is 012c and is written as 2c.
    // Text that is no number, such as abc, gives 00.
    const struct {
        int id;
        const char* typed;
        size_t position;
        const char* written;
    } cases[] = {
        {IDC_KM_RECEIVE_EOL, "10", 4, "0a"},    {IDC_KM_RECEIVE_PAD, "-3", 8, "fd"},
        {IDC_KM_RECEIVE_QUOTE, "abc", 10, "00"}, {IDC_KM_RECEIVE_FIRST, "2", 14, "02"},
        {IDC_KM_HANDSHAKE, "255", 16, "ff"},     {IDC_KM_RECEIVE_TIMEOUT, "20", 18, "14"},
        {IDC_KM_SEND_EOL, "12", 24, "0c"},       {IDC_KM_SEND_PAD, "0", 28, "00"},
        {IDC_KM_SEND_QUOTE, "38", 30, "26"},     {IDC_KM_SEND_FIRST, "3", 32, "03"},
        {IDC_KM_SEND_TIMEOUT, "300", 34, "2c"},  {IDC_KM_WINDOW_SIZE, "7", 41, "07"},
        {IDC_KM_WINDOW_MAX, "31", 43, "1f"},
    };
    for (const auto& c : cases) {
        DialogScript script;
        script.WaitFor(kCaption).SetText(c.id, c.typed).Click(IDOK);
        EXPECT_EQ(RunKermit("", script), IDOK);
        EXPECT_EQ(Written(c.position, 2), c.written) << "edit " << c.id << " \"" << c.typed << '"';
        // A large value must not lengthen its field, as that would shift each field behind it.
        EXPECT_EQ(std::string(settingsScratch).size(), 48u) << "edit " << c.id;
    }
}

TEST_F(KermitTest, aTimeoutOf300ComesBackAs44)
{
    DialogScript script;
    script.WaitFor(kCaption).SetText(IDC_KM_SEND_TIMEOUT, "300").Click(IDOK);
    EXPECT_EQ(RunKermit("", script), IDOK);
    DialogScript again;
    again.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Text(IDC_KM_SEND_TIMEOUT), "44"); })
        .Click(IDCANCEL);
    // The std::string parameter copies the saved text before RunSettings writes to
    // settingsScratch, so the buffer is never copied onto itself.
    EXPECT_EQ(RunKermit(settingsScratch, again), IDCANCEL);
}

TEST_F(KermitTest, theSlidingWindowEnablesItsSizesWhichAreSavedEitherWay)
{
    DialogScript script;
    // The sizes are typed while the sliding window is still on, since the click then disables both
    // edits and their labels.
    script.WaitFor(kCaption)
        .SetText(IDC_KM_WINDOW_SIZE, "5")
        .SetText(IDC_KM_WINDOW_MAX, "6")
        .Click(IDC_KM_SLIDING_WINDOW)
        .Inspect([](const DialogView& dialog) {
            for (int id : {IDC_KM_WINDOW_SIZE, IDC_KM_WINDOW_MAX, IDC_KM_WINDOW_SIZE_LABEL, IDC_KM_WINDOW_MAX_LABEL})
                EXPECT_FALSE(dialog.IsEnabled(id)) << id;
        })
        .Click(IDOK);
    EXPECT_EQ(RunKermit("", script), IDOK);
    EXPECT_EQ(Written(41, 4), "0506");
    EXPECT_EQ(Written(47, 1), "0");

    DialogScript again;
    again.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_FALSE(dialog.IsChecked(IDC_KM_SLIDING_WINDOW));
            EXPECT_FALSE(dialog.IsEnabled(IDC_KM_WINDOW_MAX));
        })
        .Click(IDC_KM_SLIDING_WINDOW)
        .Inspect([](const DialogView& dialog) {
            for (int id : {IDC_KM_WINDOW_SIZE, IDC_KM_WINDOW_MAX, IDC_KM_WINDOW_SIZE_LABEL, IDC_KM_WINDOW_MAX_LABEL})
                EXPECT_TRUE(dialog.IsEnabled(id)) << id;
        })
        .Click(IDOK);
    EXPECT_EQ(RunKermit(settingsScratch, again), IDOK);
    EXPECT_EQ(Written(47, 1), "1");
}

TEST_F(KermitTest, checkMethodAndFileTypeOutsideTheirButtons)
{
    // Check method 3 and file type 'x'.
    const char* text = "04000d0020230101010f04000d002023010a3120x0101111";
    // A method without a button stays 3 unless one is clicked, but the type x is written as B even
    // when nothing is clicked. A click changes only its own group's character: Text turns 3B into
    // 3A.
    const struct {
        int click;
        const char* methods;
        const char* types;
        const char* written;  // check method, then file type
    } cases[] = {
        {0, "000", "00", "3B"},
        {IDC_KM_CHECK_CRC2, "010", "00", "1B"},
        {IDC_KM_TEXT, "000", "10", "3A"},
        {IDC_KM_CHECK_CRC3, "001", "00", "2B"},
    };
    for (const auto& c : cases) {
        DialogScript script;
        script.WaitFor(kCaption).Inspect([](const DialogView& dialog) {
            EXPECT_EQ(Checked(dialog, {520, 521, 522}), "000");
            EXPECT_EQ(Checked(dialog, {523, 524}), "00");
        });
        if (c.click) {
            script.Click(c.click).Inspect([&c](const DialogView& dialog) {
                EXPECT_EQ(Checked(dialog, {520, 521, 522}), c.methods);
                EXPECT_EQ(Checked(dialog, {523, 524}), c.types);
            });
        }
        script.Click(IDOK);
        EXPECT_EQ(RunKermit(text, script), IDOK);
        EXPECT_EQ(Written(36, 1) + Written(40, 1), c.written) << "click " << c.click;
    }
}

TEST_F(KermitTest, theButtonsOfAGroupAreExclusiveAndTheCheckBoxesToggle)
{
    DialogScript script;
    script.WaitFor(kCaption)
        .Click(IDC_KM_CHECK_CRC3)
        .Click(IDC_KM_CHECK_CRC2)
        .Click(IDC_KM_TEXT)
        .Click(IDC_KM_NEED_QUOTE)
        .Click(IDC_KM_FILENAME_WARN)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(Checked(dialog, {520, 521, 522}), "010");
            EXPECT_EQ(Checked(dialog, {523, 524}), "10");
            EXPECT_EQ(Checked(dialog, {514, 516}), "00");
        })
        .Click(IDOK);
    EXPECT_EQ(RunKermit("", script), IDOK);
    EXPECT_EQ(Written(12, 2), "00");
    // Two neighbouring fields are read at once: method 1 for the 2 byte CRC, then 0 for the
    // filename warning just switched off.
    EXPECT_EQ(Written(36, 2), "10");
    EXPECT_EQ(Written(40, 1), "A");
}

TEST_F(KermitTest, cancelKeepsTheText)
{
    DialogScript script;
    script.WaitFor(kCaption).SetText(IDC_KM_RECEIVE_TIMEOUT, "99").Click(IDC_KM_LONG_PACKET).Click(IDCANCEL);
    // The starting text holds only the first field, so a write of the full text would show even if
    // the values were unchanged.
    EXPECT_EQ(RunKermit("0400", script), IDCANCEL);
    EXPECT_STREQ(settingsScratch, "0400");
}
