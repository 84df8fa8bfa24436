// The phone number list: picking, adding, removing and updating numbers, their types and
// locations, and the buttons after each event.
#include "editor_fixture.h"

#include "core/module_state.h"

namespace {

// Exercises the editor's table of phone numbers, where number, type and location move together as
// one slot. Most tests open a stored entry through EditEntry, act on the boxes and buttons, and
// compare the stored slots after OK. The two that need a particular current number, or a record
// out of range, set the library's globals themselves and call RunEditor. Several expectations rest
// on the same two rules: a picked number trades places with the first, and an added one goes in
// front.
PhoneBookRecord ThreeNumbers()
{
    return WithNumbers(Entry("A"), {{"N1", "Work", 0}, {"N2", "Home", 100}, {"N3", "Lab", 200}});
}

}  // namespace

TEST_F(EditorTest, pickingTheThirdNumberSwapsItWithTheFirst)
{
    AddEntries({ThreeNumbers()});
    EditEntry("A", [](DialogScript& s) {
        // Index 2 is N3. It trades places with N1 while N2 stays in the middle, and its code 200
        // shows as Voice.
        s.PickItem(IDC_ED_NUMBER, 2)
            .Inspect([](const DialogView& editor) {
                EXPECT_EQ(editor.Items(IDC_ED_NUMBER), (Items{"N3", "N2", "N1"}));
                EXPECT_EQ(editor.Text(IDC_ED_NUMBER), "N3");
                EXPECT_EQ(editor.Text(IDC_ED_TYPE), "Voice");
                EXPECT_EQ(editor.Text(IDC_ED_LOCATION), "Lab");
            })
            .Click(IDOK);
    });
    // The swap is stored too, with each number's type and location: N1 arrives in the third slot
    // with code 0 and Work.
    PhoneBookRecord stored = Stored("A");
    EXPECT_STREQ(stored.phones[0].number, "N3");
    EXPECT_STREQ(stored.phones[2].number, "N1");
    EXPECT_EQ(stored.phones[2].typeCode, 0);
    EXPECT_STREQ(stored.phones[2].location, "Work");
}

TEST_F(EditorTest, theButtonsFollowEachEvent)
{
    AddEntries({WithNumbers(Entry("A"), {{"N1", "Work", 0}, {"N2", "Home", 0}})});
    // The rows run in order in one editor, each starting from the state the last one left. Two
    // numbers become three with Add, two with Remove and none after the two clicks of "Remove
    // all", which is why the last row finds an empty list. Moving or inserting a row changes what
    // later rows should expect.
    const struct {
        const char* event;
        Steps act;
        const char* buttons;  // Add, Remove, Update
    } events[] = {
        {"opening", [](DialogScript&) {}, "0 1 0"},
        {"text typed", [](DialogScript& s) { s.SetText(IDC_ED_NUMBER, "555-0300"); }, "1 0 1"},
        {"text emptied", [](DialogScript& s) { s.SetText(IDC_ED_NUMBER, ""); }, "0 0 0"},
        {"number picked", [](DialogScript& s) { s.PickItem(IDC_ED_NUMBER, 1); }, "0 1 0"},
        {"type picked", [](DialogScript& s) { s.PickItem(IDC_ED_TYPE, "Fax"); }, "0 1 1"},
        {"Update", [](DialogScript& s) { s.Click(IDC_ED_UPDATE_PHONE); }, "0 1 0"},
        {"location picked", [](DialogScript& s) { s.PickItem(IDC_ED_LOCATION, "Home"); }, "0 1 1"},
        {"Add", [](DialogScript& s) { s.SetText(IDC_ED_NUMBER, "555-0301").Click(IDC_ED_ADD_PHONE); }, "0 1 0"},
        {"Remove", [](DialogScript& s) { s.Click(IDC_ED_REMOVE_PHONE); }, "0 1 0"},
        {"Remove all", [](DialogScript& s) { s.Click(IDC_ED_REMOVE_PHONE).Click(IDC_ED_REMOVE_PHONE); }, "0 0 0"},
        {"type picked, list empty", [](DialogScript& s) { s.PickItem(IDC_ED_TYPE, "Voice"); }, "0 0 0"},
    };
    EditEntry("A", [&](DialogScript& s) {
        // No row closes the editor, so the session lasts until the Cancel after the loop.
        for (const auto& e : events) {
            e.act(s);
            s.Inspect([&](const DialogView& editor) { EXPECT_EQ(PhoneButtons(editor), e.buttons) << e.event; });
        }
        s.Click(IDCANCEL);
    });
}

TEST_F(EditorTest, updateRewritesTheCurrentNumbersTypeAndLocation)
{
    AddEntries({ThreeNumbers()});
    EditEntry("A", [](DialogScript& s) {
        // The picks alone change the boxes; Update carries them into the slot, turning N1 from
        // code 0 and Work into 100 and Home.
        s.PickItem(IDC_ED_TYPE, "Fax").PickItem(IDC_ED_LOCATION, "Home").Click(IDC_ED_UPDATE_PHONE).Click(IDOK);
    });
    PhoneBookRecord stored = Stored("A");
    EXPECT_STREQ(stored.phones[0].number, "N1");
    EXPECT_EQ(stored.phones[0].typeCode, 100);
    EXPECT_STREQ(stored.phones[0].location, "Home");
}

TEST_F(EditorTest, eachTypeIsStoredWithItsCode)
{
    AddEntries({Entry("A")});
    const struct {
        const char* type;
        const char* number;
        uint16_t code;
    } cases[] = {{"Fax", "555-0401", 100}, {"Voice", "555-0402", 200}, {"user6", "555-0403", 6}};
    EditEntry("A", [&](DialogScript& s) {
        for (const auto& c : cases)
            s.SetText(IDC_ED_NUMBER, c.number).PickItem(IDC_ED_TYPE, c.type).Click(IDC_ED_ADD_PHONE);
        s.Click(IDOK);
    });
    PhoneBookRecord stored = Stored("A");
    // An ASSERT, because the slots compared below mean nothing if the three additions did not join
    // the one number already there.
    ASSERT_EQ(stored.phoneCount, 4);
    for (int i = 0; i < 3; ++i) {
        // The stored order is the reverse of the adding order: slot 0 holds user6 with code 6,
        // slot 1 Voice with 200 and slot 2 Fax with 100.
        const auto& c = cases[2 - i];  // each new number goes in front
        EXPECT_STREQ(stored.phones[i].number, c.number);
        EXPECT_EQ(stored.phones[i].typeCode, c.code) << c.type;
    }
    EXPECT_EQ(stored.phones[3].typeCode, 0) << "the first number keeps Default data";
}

TEST_F(EditorTest, unspecifiedIsStoredEmptyAndShownForAnEmptyLocation)
{
    AddEntries({WithNumbers(Entry("A"), {{"N1", "", 0}, {"N2", "Work", 0}})});
    EditEntry("A", [](DialogScript& s) {
        // The word stands for an empty location in both directions: shown for N1, which has none,
        // and stored as an empty string for N2 after Update.
        s.Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_LOCATION), "Unspecified"); })
            .PickItem(IDC_ED_NUMBER, 1)
            .PickItem(IDC_ED_LOCATION, "Unspecified")
            .Click(IDC_ED_UPDATE_PHONE)
            .Click(IDOK);
    });
    PhoneBookRecord stored = Stored("A");
    EXPECT_STREQ(stored.phones[0].number, "N2");
    EXPECT_STREQ(stored.phones[0].location, "");
    // N1 moved to slot 1 when N2 was picked. Having been displayed as "Unspecified" did not put
    // that word into its record.
    EXPECT_STREQ(stored.phones[1].location, "");
}

TEST_F(EditorTest, aTypedLocationThatBeginsAnOfferedOneIsStoredAsTypedUntilItIsShownAgain)
{
    const struct {
        const char* what;
        bool pickedAgain;
        const char* stored;
    } cases[] = {{"OK at once", false, "wo"}, {"shown again first", true, "Work"}};
    for (const auto& c : cases) {
        // The book is not emptied between the cases, so the second one uses an ID of its own.
        AddEntries({WithNumbers(Entry(c.pickedAgain ? "B" : "A"), {{"N1", "Home", 0}})});
        EditEntry(c.pickedAgain ? "B" : "A", [&](DialogScript& s) {
            s.SetText(IDC_ED_NUMBER, "555-0500").SetText(IDC_ED_LOCATION, "wo").Click(IDC_ED_ADD_PHONE);
            if (c.pickedAgain) {
                // Add put 555-0500 in front of N1. The first pick brings N1 forward, the second
                // brings 555-0500 back, and showing it again turns "wo" into the offered Work. The
                // list itself never gains "wo".
                s.PickItem(IDC_ED_NUMBER, 1)
                    .Inspect([](const DialogView& editor) {
                        EXPECT_EQ(editor.Items(IDC_ED_LOCATION), (Items{"Home", "Unspecified", "Work"}));
                    })
                    .PickItem(IDC_ED_NUMBER, 1)
                    .Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_LOCATION), "Work"); });
            }
            s.Click(IDOK);
        });
        PhoneBookRecord stored = Stored(c.pickedAgain ? "B" : "A");
        EXPECT_STREQ(stored.phones[0].number, "555-0500") << c.what;
        EXPECT_STREQ(stored.phones[0].location, c.stored) << c.what;
    }
}

TEST_F(EditorHereTest, removingTheCurrentLastNumberMakesTheOneBeforeItCurrent)
{
    // The editor opens on the entry as stored, its last number current.
    PhoneBookRecord opened = ThreeNumbers();
    // Index 2 is the last of three numbers. With no phone chosen beforehand, the editor opens on
    // the record's own current number and, unlike after a pick, leaves the order alone.
    opened.currentPhone = 2;
    AddEntries({opened});
    // No browser runs here to hand the entry over, so the test fills the working record itself.
    workingRecord = opened;
    chosenPhoneIndex = kNoPhoneChosen;
    DialogScript script;
    script.WaitFor(EditCaption(1))
        .Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Selection(IDC_ED_NUMBER), 2); })
        .Click(IDC_ED_REMOVE_PHONE)
        .Inspect([](const DialogView& editor) {
            EXPECT_EQ(editor.Items(IDC_ED_NUMBER), (Items{"N1", "N2"}));
            EXPECT_EQ(editor.Selection(IDC_ED_NUMBER), 1);
            EXPECT_EQ(editor.Text(IDC_ED_TYPE), "Fax");
            EXPECT_EQ(editor.Text(IDC_ED_LOCATION), "Home");
        })
        .Click(IDOK);
    // The removal leaves N1 and N2, so index 2 no longer exists and 1 is current, both in the
    // stored record and in chosenPhoneIndex.
    EXPECT_EQ(RunEditor(false, script), IDOK);
    EXPECT_EQ(Stored("A").phoneCount, 2);
    EXPECT_EQ(Stored("A").currentPhone, 1);
    EXPECT_EQ(chosenPhoneIndex, 1);
}

TEST_F(EditorTest, removingTheOnlyNumberLeavesAnEmptyListToAddTo)
{
    AddEntries({Entry("A")});
    EditEntry("A", [](DialogScript& s) {
        s.Click(IDC_ED_REMOVE_PHONE)
            .Inspect([](const DialogView& editor) { EXPECT_TRUE(editor.Items(IDC_ED_NUMBER).empty()); })
            .SetText(IDC_ED_NUMBER, "555-0777")
            .Click(IDOK);
    });
    PhoneBookRecord stored = Stored("A");
    EXPECT_EQ(stored.phoneCount, 1);
    EXPECT_EQ(stored.currentPhone, 0);
    EXPECT_STREQ(stored.phones[0].number, "555-0777");
}

// A record from a host or a file may count more numbers than there are slots, or name a
// slot past them: the editor shows the eight slots and stores a count and slot in range.
TEST_F(EditorHereTest, aRecordOutOfRangeIsBroughtIntoTheTable)
{
    // A count of 12 is cut to the 8 slots, and 9 is past them, so the first number is current.
    // With a count of 3, slot 8 and 65535, the largest value the field can hold, also fall back to
    // 0.
    const struct {
        uint16_t phoneCount;
        uint16_t currentPhone;
        size_t shown;
    } cases[] = {{12, 9, 8}, {3, 8, 3}, {3, 65535, 3}};
    for (const auto& c : cases) {
        PhoneBookRecord record = Entry("A");
        // All eight slots get a number, so how many are shown depends on the count and not on
        // empty slots.
        for (int i = 0; i < PHONEBOOK_MAX_PHONES; ++i)
            wsprintfA(record.phones[i].number, "N%d", i + 1);
        record.phoneCount = c.phoneCount;
        record.currentPhone = c.currentPhone;
        // Each case stores the same ID, and the caption waited for below counts exactly one entry.
        EmptyBook();
        AddEntries({record});
        workingRecord = record;
        chosenPhoneIndex = kNoPhoneChosen;
        DialogScript script;
        script.WaitFor(EditCaption(1))
            .Inspect([&](const DialogView& editor) {
                EXPECT_EQ(editor.Items(IDC_ED_NUMBER).size(), c.shown) << "count " << c.phoneCount;
                EXPECT_EQ(editor.Selection(IDC_ED_NUMBER), 0) << "current " << c.currentPhone;
            })
            .Click(IDOK);
        EXPECT_EQ(RunEditor(false, script), IDOK);
        PhoneBookRecord stored = Stored("A");
        EXPECT_EQ(stored.phoneCount, c.shown);
        EXPECT_EQ(stored.currentPhone, 0);
    }
}
