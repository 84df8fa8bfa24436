// The serial line and default connection: what the lists and buttons show for a record's
// values, what OK writes back, and where add mode takes them from.
#include "editor_fixture.h"

namespace {

using Field = uint16_t PhoneBookRecord::*;

}  // namespace

// Each case stores a record with one field changed, checks what its control shows, clicks a button
// if the case names one, then reads the field back after OK. OK writes what the control stands
// for, not the number it was opened with: baudRate 12345 is shown as "75" and comes back as 75,
// while 49664 is shown as "115200" and comes back unchanged.
TEST_F(EditorTest, eachSerialValueIsShownAndStoredBack)
{
    // Values outside a control's range go two ways. A stopBits of 5 falls back to the list's "1"
    // and is stored as 0, but a defaultConnect of 3 ticks no button and survives OK as 3 until a
    // button is clicked.
    const struct {
        Field field;
        uint16_t value;
        int control;
        const char* shown;  // the list's text, or "ticked" / "clear" for a button
        int click;          // 0 for none
        uint16_t stored;
    } cases[] = {
        {&PhoneBookRecord::baudRate, 49664, IDC_ED_BAUD, "115200", 0, 49664},
        {&PhoneBookRecord::baudRate, 12345, IDC_ED_BAUD, "75", 0, 75},
        {&PhoneBookRecord::parity, 2, IDC_ED_PARITY, "Even", 0, 2},
        {&PhoneBookRecord::flowControl, 1, IDC_ED_FLOW, "Xon/Xoff", 0, 1},
        {&PhoneBookRecord::dataBits, 7, IDC_ED_DATA_BITS, "7", 0, 7},
        {&PhoneBookRecord::stopBits, 0, IDC_ED_STOP_BITS, "1", 0, 0},
        {&PhoneBookRecord::stopBits, 2, IDC_ED_STOP_BITS, "2", 0, 2},
        {&PhoneBookRecord::stopBits, 5, IDC_ED_STOP_BITS, "1", 0, 0},
        {&PhoneBookRecord::noParityCheck, 0, IDC_ED_CHECK_PARITY, "ticked", IDC_ED_CHECK_PARITY, 1},
        {&PhoneBookRecord::noParityCheck, 1, IDC_ED_CHECK_PARITY, "clear", IDC_ED_CHECK_PARITY, 0},
        {&PhoneBookRecord::noParityCheck, 1, IDC_ED_CHECK_PARITY, "clear", 0, 1},
        {&PhoneBookRecord::defaultConnect, 3, IDC_ED_DIRECT, "clear", 0, 3},
        {&PhoneBookRecord::defaultConnect, 3, IDC_ED_CALL, "clear", IDC_ED_CALL, 1},
        {&PhoneBookRecord::defaultConnect, 0, IDC_ED_DIRECT, "ticked", IDC_ED_ANSWER, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The book is not emptied between cases, so each needs an ID of its own: E1, E2 and so on.
        std::string id = "E" + std::to_string(++n);
        PhoneBookRecord entry = Entry(id.c_str());
        entry.*c.field = c.value;
        AddEntries({entry});
        std::string where = id + ": value " + std::to_string(c.value) + " in " + std::to_string(c.control);
        EditEntry(id.c_str(), [&](DialogScript& s) {
            s.Inspect([&](const DialogView& editor) {
                std::string shown = editor.Text(c.control);
                // The templates number the three radio buttons 120 to 122, above the lists, so one
                // comparison covers them. Check parity is 113 and has to be named.
                if (c.control == IDC_ED_CHECK_PARITY || c.control >= IDC_ED_DIRECT)
                    shown = editor.IsChecked(c.control) ? "ticked" : "clear";
                EXPECT_EQ(shown, c.shown) << where;
                // A value above 2 belongs to none of the three buttons, so all of them must be
                // clear, not just the one the case names.
                if (c.field == &PhoneBookRecord::defaultConnect && c.value > 2) {
                    for (int button : {IDC_ED_DIRECT, IDC_ED_CALL, IDC_ED_ANSWER})
                        EXPECT_FALSE(editor.IsChecked(button)) << where << ": button " << button;
                }
            });
            if (c.click)
                s.Click(c.click);
            s.Click(IDOK);
        });
        EXPECT_EQ(Stored(id.c_str()).*c.field, c.stored) << where;
    }
}

// The buttons are plain BS_RADIOBUTTON controls, for which Windows moves no tick by itself: the
// editor has to clear Call when Answer is clicked.
TEST_F(EditorTest, radioButtonsAreSetOnlyByTheOneClicked)
{
    PhoneBookRecord entry = Entry("A");
    entry.defaultConnect = 1;
    AddEntries({entry});
    EditEntry("A", [](DialogScript& s) {
        s.Click(IDC_ED_ANSWER).Inspect([](const DialogView& editor) {
            EXPECT_FALSE(editor.IsChecked(IDC_ED_DIRECT));
            EXPECT_FALSE(editor.IsChecked(IDC_ED_CALL));
            EXPECT_TRUE(editor.IsChecked(IDC_ED_ANSWER));
        });
        s.Click(IDC_ED_CHECK_PARITY).Click(IDC_ED_CHECK_PARITY).Click(IDCANCEL);
    });
}

TEST_F(EditorTest, addModeStartsFromTheDefaultsEntryWhenThereIsOne)
{
    // The two records differ in every serial field and in the default connection, so a value taken
    // from the wrong one shows up.
    PhoneBookRecord current = Entry("CUR");
    current.baudRate = 9600;
    current.parity = 1;
    current.flowControl = 1;
    current.dataBits = 7;
    current.stopBits = 2;
    current.noParityCheck = 1;
    current.defaultConnect = 2;
    PhoneBookRecord defaults = Entry("Defaults");
    defaults.baudRate = 19200;
    defaults.parity = 4;
    defaults.flowControl = 2;
    defaults.dataBits = 8;
    defaults.stopBits = 0;
    defaults.noParityCheck = 0;
    defaults.defaultConnect = 0;
    // The order matters: Defaults is added for the second case and stays in the book, so the case
    // without it has to run first.
    const struct {
        bool withDefaults;
        Items shown;  // baud, parity, flow, data bits, stop bits
        // The button is the reverse of the field: noParityCheck 1 leaves it clear, 0 ticks it.
        bool parityChecked;
        // The one button that must be ticked: defaultConnect 2 is Answer, 0 is Direct.
        int connect;
    } cases[] = {
        {false, {"9600", "Odd", "Xon/Xoff", "7", "2"}, false, IDC_ED_ANSWER},
        {true, {"19200", "Space", "Hardware", "8", "1"}, true, IDC_ED_DIRECT},
    };
    AddEntries({current});
    for (const auto& c : cases) {
        if (c.withDefaults)
            AddEntries({defaults});
        AddEntry("CUR", [&](DialogScript& s) {
            s.Inspect([&](const DialogView& editor) {
                 Items shown;
                 for (int id : {IDC_ED_BAUD, IDC_ED_PARITY, IDC_ED_FLOW, IDC_ED_DATA_BITS, IDC_ED_STOP_BITS})
                     shown.push_back(editor.Text(id));
                 EXPECT_EQ(shown, c.shown) << "with Defaults: " << c.withDefaults;
                 EXPECT_EQ(editor.IsChecked(IDC_ED_CHECK_PARITY), c.parityChecked) << c.withDefaults;
                 EXPECT_TRUE(editor.IsChecked(c.connect)) << c.withDefaults;
             }).Click(IDCANCEL);
        });
    }
}
