// What OK checks before it stores anything, and the pending number it adds first.
#include <cstring>

#include "editor_fixture.h"

#include "core/module_state.h"

// Each case makes one check fail. The script dismisses the error, expects the editor back with the
// focus on the field at fault, and cancels.
TEST_F(EditorTest, aFailedCheckNamesTheFieldAndStoresNothing)
{
    const struct {
        const char* what;
        PhoneBookRecord entry;
        // Run after the editor has opened. The third case needs no steps, since its empty number
        // is already in the stored record.
        Steps before;
        const char* message;
        int focus;
    } cases[] = {
        {"empty record ID", Entry("A"), [](DialogScript& s) { s.SetText(IDC_ED_RECORD_ID, ""); },
         "Record ID should not be empty!", IDC_ED_RECORD_ID},
        {"no number", Entry("A"), [](DialogScript& s) { s.Click(IDC_ED_REMOVE_PHONE); },
         "There is no phone number in this record", IDC_ED_NUMBER},
        {"an empty second number", WithNumbers(Entry("A", "Adams"), {{"555-0100", "Work", 0}, {"", "Home", 0}}),
         [](DialogScript&) {}, "Empty phone number was found in number 2", IDC_ED_NUMBER},
    };
    for (const auto& c : cases) {
        EmptyBook();
        AddEntries({c.entry});
        EditEntry("A", [&](DialogScript& s) {
            // Gives every case a change that would show in the record if OK stored it in spite of
            // the error.
            s.SetText(IDC_ED_LAST_NAME, "Changed");
            c.before(s);
            s.Click(IDOK).ExpectMessage("Error", c.message, IDOK).WaitFor(EditCaption(1));
            s.Inspect([&](const DialogView& editor) {
                 EXPECT_EQ(editor.FocusedId(), c.focus) << c.what;
             }).Click(IDCANCEL);
        });
        PhoneBookRecord stored = Stored("A");
        // Compares every byte of the record, including those after the end of each string, so the
        // store has to give a record back exactly as it was added.
        EXPECT_EQ(std::memcmp(&stored, &c.entry, sizeof stored), 0) << c.what << ": the entry as it was";
    }
}

// The entry starts with 555-0100 alone. Typing another number only changes the buttons; it is OK
// that adds it, in front: 555-0199 becomes slot 0 and 555-0100 moves to slot 1.
TEST_F(EditorTest, okAddsANumberThatWasTypedButNotAdded)
{
    AddEntries({Entry("A")});
    EditEntry("A", [](DialogScript& s) {
        s.Inspect([](const DialogView& editor) { EXPECT_EQ(PhoneButtons(editor), "0 1 0"); })
            .SetText(IDC_ED_NUMBER, "555-0199")
            .Inspect([](const DialogView& editor) { EXPECT_EQ(PhoneButtons(editor), "1 0 1"); })
            .Click(IDOK);
    }, IDOK);
    PhoneBookRecord stored = Stored("A");
    ASSERT_EQ(stored.phoneCount, 2);
    EXPECT_STREQ(stored.phones[0].number, "555-0199");
    EXPECT_STREQ(stored.phones[1].number, "555-0100");
    // The added number is also the chosen one, so the index must point at slot 0.
    EXPECT_EQ(stored.currentPhone, 0);
    EXPECT_STREQ(caller_.phones[0].number, "555-0199") << "the host gets the stored entry";
    EXPECT_EQ(DllNumber(), 0);
}

// A record has room for eight numbers. The ninth is refused when Add is clicked, and since it
// stays typed in the box, OK tries to add it again and gives the same error.
TEST_F(EditorTest, aNinthNumberIsRefusedAndTheEightAreStored)
{
    // Each slot gets a different number, so one that was lost, moved or overwritten is noticed.
    const char* numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    PhoneBookRecord full = Entry("A");
    full.phoneCount = 8;
    for (int i = 0; i < 8; ++i)
        lstrcpyA(full.phones[i].number, numbers[i]);
    AddEntries({full});
    EditEntry("A", [](DialogScript& s) {
        s.SetText(IDC_ED_NUMBER, "9")
            .Click(IDC_ED_ADD_PHONE)
            .ExpectMessage("Error", "Cannot add anymore phone numbers", IDOK)
            .WaitFor(EditCaption(1))
            .Inspect([](const DialogView& editor) {
                EXPECT_EQ(editor.Items(IDC_ED_NUMBER), (Items{"1", "2", "3", "4", "5", "6", "7", "8"}));
                EXPECT_EQ(PhoneButtons(editor), "1 0 1") << "unchanged by the refusal";
            })
            .Click(IDOK)
            .ExpectMessage("Error", "Cannot add anymore phone numbers", IDOK);
    });
    PhoneBookRecord stored = Stored("A");
    ASSERT_EQ(stored.phoneCount, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(stored.phones[i].number, numbers[i]) << "slot " << i;
}

// DATA, the third number, changes places with the first: the order becomes DATA, VOICE, FAX, where
// moving the others down would give DATA, FAX, VOICE.
TEST_F(EditorTest, okChoosesTheSelectedNumber)
{
    AddEntries({WithNumbers(Entry("A"), {{"FAX", "Work", 100}, {"VOICE", "Home", 200}, {"DATA", "Work", 0}})});
    EditEntry("A", [](DialogScript& s) {
        // The browser's choice, the first data number, is brought to the front.
        s.Inspect([](const DialogView& editor) {
             EXPECT_EQ(editor.Items(IDC_ED_NUMBER), (Items{"DATA", "VOICE", "FAX"}));
             EXPECT_EQ(editor.Text(IDC_ED_NUMBER), "DATA");
         }).Click(IDOK);
    }, IDC_PB_DIAL);
    // The index counts in the new order, so it is 0 and not the 2 where DATA was stored.
    EXPECT_EQ(DllNumber(), 0);
    EXPECT_STREQ(caller_.phones[0].number, "DATA");
    EXPECT_EQ(caller_.currentPhone, 0);
}

// The editor opens on N2 because the chosen index is 1, and Cancel must leave that index as it
// was, with N1 still first in the stored record.
TEST_F(EditorHereTest, cancelGivesBackTheChoiceTheEditorFound)
{
    AddEntries({WithNumbers(Entry("A"), {{"N1", "Work", 0}, {"N2", "Home", 0}})});
    // With no browser to load the entry, the test sets the working record and the index itself,
    // before the editor runs.
    workingRecord = Stored("A");
    chosenPhoneIndex = 1;
    DialogScript script;
    script.WaitFor(EditCaption(1))
        .Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_NUMBER), "N2"); })
        .Click(IDCANCEL);
    EXPECT_EQ(RunEditor(false, script), IDCANCEL);
    EXPECT_EQ(chosenPhoneIndex, 1);
    EXPECT_STREQ(Stored("A").phones[0].number, "N1") << "nothing stored";
}
