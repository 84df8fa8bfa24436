// How the editor stores an entry: under a changed record ID in edit mode, as a new entry
// in add mode, one after another with Add Next.
#include "editor_fixture.h"

#include "core/module_state.h"
#include "other_program.h"

// Entry A is given B's ID and a new last name. Yes leaves one entry, B, holding "Archer". No
// refuses only the new ID: the entry stays under A, but "Archer" is stored there all the same, and
// B keeps "Baker".
TEST_F(EditorTest, editModeWithTheIdOfAnotherEntryAsksBeforeReplacingIt)
{
    const struct {
        int answer;
        Items ids;
        // The ID that holds the edited entry afterwards, which depends on the answer.
        const char* editedUnder;
        // Null after Yes, when no separate B is left to look at.
        const char* otherLastName;
    } cases[] = {{IDYES, {"B"}, "B", nullptr}, {IDNO, {"A", "B"}, "A", "Baker"}};
    for (const auto& c : cases) {
        // Each answer leaves a different book behind, so each case starts from an empty one.
        EmptyBook();
        AddEntries({Entry("A", "Adams"), Entry("B", "Baker")});
        EditEntry("A", [&](DialogScript& s) {
            s.SetText(IDC_ED_RECORD_ID, "B")
                .SetText(IDC_ED_LAST_NAME, "Archer")
                .Click(IDOK)
                .ExpectMessage("Phone Book", "Phone Book Record (B) exists.  Replace?", c.answer);
        });
        EXPECT_EQ(StoredIds(), c.ids) << "answer " << c.answer;
        EXPECT_STREQ(Stored(c.editedUnder).lastName, "Archer") << "answer " << c.answer;
        if (c.otherLastName) {
            EXPECT_STREQ(Stored("B").lastName, c.otherLastName) << "answer " << c.answer;
        }
    }
}

// With a free ID no question is asked. The entry moves, so A must be gone and not remain as a
// second copy, and the browser's list is filled again with the moved entry current.
TEST_F(EditorTest, editModeWithAFreeIdMovesTheEntryAndRefillsTheList)
{
    AddEntries({Entry("A", "Adams"), Entry("B", "Baker")});
    EditEntry("A", [](DialogScript& s) {
        s.SetText(IDC_ED_RECORD_ID, "Z")
            .Click(IDOK)
            .WaitFor("Phone Book")
            .Inspect([](const DialogView& book) {
                EXPECT_EQ(book.Items(IDC_PB_LIST), (Items{"B", "Z"}));
                EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "Z");
            });
    });
    EXPECT_EQ(StoredIds(), (Items{"B", "Z"}));
    EXPECT_STREQ(Stored("Z").lastName, "Adams");
}

// The new ID differs from the old one only in letter case, so a lookup that ignores case would
// find the entry itself. That must not raise the replace question, and must leave three entries,
// not two or four.
TEST_F(EditorTest, editModeWithTheIdChangedOnlyInLetterCaseMovesTheEntry)
{
    AddEntries({Entry("ALPHA", "Adams"), Entry("BRAVO", "Baker"), Entry("CHARLIE", "Clark")});
    EditEntry("BRAVO", [](DialogScript& s) { s.SetText(IDC_ED_RECORD_ID, "Bravo").Click(IDOK); });
    EXPECT_EQ(StoredIds(), (Items{"ALPHA", "Bravo", "CHARLIE"}));
    EXPECT_STREQ(Stored("Bravo").lastName, "Baker");
}

// The same input is given twice over an existing ID. No returns to the editor with everything
// still typed in and nothing stored; Yes stores over B and ends the editor, so the browser is
// next.
TEST_F(EditorTest, addModeWithAnExistingIdEndsOnYesAndStaysOnNo)
{
    AddEntries({Entry("A", "Adams"), Entry("B", "Baker")});
    AddEntry("A", [](DialogScript& s) {
        s.SetText(IDC_ED_RECORD_ID, "B")
            .SetText(IDC_ED_LAST_NAME, "Newman")
            .SetText(IDC_ED_NUMBER, "555-0142")
            .Click(IDOK)
            .ExpectMessage("Phone Book", "Phone Book Record (B) exists.  Replace?", IDNO)
            .WaitFor(AddCaption(2))
            .Inspect([](const DialogView& editor) {
                // The typed number has to survive the refusal too, though OK had already taken it
                // into the record.
                EXPECT_EQ(editor.Text(IDC_ED_RECORD_ID), "B");
                EXPECT_EQ(editor.Text(IDC_ED_LAST_NAME), "Newman");
                EXPECT_EQ(editor.Items(IDC_ED_NUMBER), (Items{"555-0142"}));
            })
            .Click(IDCANCEL);
    }, IDOK);
    EXPECT_STREQ(Stored("B").lastName, "Baker");
    // The working record was put back as it was before OK: the browser still shows A.
    EXPECT_STREQ(caller_.recordId, "A");

    AddEntry("A", [](DialogScript& s) {
        s.SetText(IDC_ED_RECORD_ID, "B")
            .SetText(IDC_ED_LAST_NAME, "Newman")
            .SetText(IDC_ED_NUMBER, "555-0142")
            .Click(IDOK)
            .ExpectMessage("Phone Book", "Phone Book Record (B) exists.  Replace?", IDYES);
    }, IDOK);
    EXPECT_EQ(StoredIds(), (Items{"A", "B"}));
    EXPECT_STREQ(Stored("B").lastName, "Newman");
    EXPECT_STREQ(Stored("B").phones[0].number, "555-0142");
    EXPECT_STREQ(caller_.recordId, "B") << "the browser shows the entry just stored";
}

// Runs the editor without the browser around it. Each Add Next stores an entry and opens a blank
// one, and the number in the caption follows the book: 1 with A alone, 2 after X1, 3 after X2. The
// final Cancel drops only the blank third entry.
TEST_F(EditorHereTest, addNextStoresEachEntryAndCancelKeepsThem)
{
    AddEntries({Entry("A")});
    // The entries added here have one number each, whose index is 0, so a 5 at the end can only be
    // the value put back.
    chosenPhoneIndex = 5;
    DialogScript script;
    script.WaitFor(AddCaption(1))
        .SetText(IDC_ED_RECORD_ID, "X1")
        .SetText(IDC_ED_LAST_NAME, "First")
        .SetText(IDC_ED_NUMBER, "555-0001")
        .Click(IDC_ED_ADD_NEXT)
        .WaitFor(AddCaption(2))
        .Inspect([](const DialogView& editor) {
            // Typed text is cleared for the next entry, while type and location show a usable
            // choice, so a number alone is enough to add X2.
            EXPECT_EQ(editor.Text(IDC_ED_RECORD_ID), "");
            EXPECT_EQ(editor.Text(IDC_ED_LAST_NAME), "");
            EXPECT_TRUE(editor.Items(IDC_ED_NUMBER).empty());
            EXPECT_EQ(editor.Text(IDC_ED_TYPE), "Default data");
            EXPECT_EQ(editor.Text(IDC_ED_LOCATION), "Work");
            EXPECT_TRUE(editor.HasFocus(IDC_ED_LAST_NAME));
        })
        .SetText(IDC_ED_RECORD_ID, "X2")
        .SetText(IDC_ED_NUMBER, "555-0002")
        .Click(IDC_ED_ADD_NEXT)
        .WaitFor(AddCaption(3))
        .Click(IDCANCEL);
    // The result is Cancel even though two entries were stored on the way, so a caller cannot take
    // it to mean that the book is unchanged.
    EXPECT_EQ(RunEditor(true, script), IDCANCEL);
    EXPECT_EQ(StoredIds(), (Items{"A", "X1", "X2"}));
    EXPECT_STREQ(Stored("X1").lastName, "First");
    EXPECT_EQ(Stored("X2").phoneCount, 1);
    EXPECT_STREQ(Stored("X2").phones[0].number, "555-0002");
    // The location was never entered for X2; it is the one the blank editor showed.
    EXPECT_STREQ(Stored("X2").phones[0].location, "Work");
    EXPECT_EQ(chosenPhoneIndex, 5) << "Cancel gives back the choice the editor found";
}

// The answer Yes comes too late, because the book changed while the question was open. Nothing may
// be replaced then: the editor returns with the input kept, and a second OK asks again against the
// book as it now is.
TEST_F(EditorTest, aReplaceAfterAnotherProgramsChangeKeepsTheInputForAnotherOk)
{
    // X is added first although its ID sorts last, so that "delete-first" removes it and every
    // other entry moves up one place.
    AddEntries({Entry("X", "Xu"), Entry("A", "Adams"), Entry("C", "Clark"), Entry("D", "Dunn")});
    EditEntry("A", [&](DialogScript& s) {
        s.SetText(IDC_ED_RECORD_ID, "C")
            .SetText(IDC_ED_LAST_NAME, "Archer")
            .Click(IDOK)
            .WaitFor("Phone Book")
            // While the user reads the question, another program deletes X: C's position
            // now holds D.
            .Do([&](HWND) { ASSERT_EQ(RunOtherProgram("delete-first", BookPath()), 0u); })
            .Answer(IDYES)
            .WaitFor("Phone Book")
            .Inspect([](const DialogView& box) {
                EXPECT_EQ(box.MessageText().rfind("The phone book was changed by another program", 0), 0u)
                    << box.MessageText();
            })
            .Answer(IDOK)
            .WaitFor(EditCaption(4))
            .Inspect([](const DialogView& editor) {
                EXPECT_EQ(editor.Text(IDC_ED_RECORD_ID), "C");
                EXPECT_EQ(editor.Text(IDC_ED_LAST_NAME), "Archer");
            })
            .Click(IDOK)
            .ExpectMessage("Phone Book", "Phone Book Record (C) exists.  Replace?", IDYES);
    });
    // A is gone because its entry now lives under C, and X because the other program deleted it.
    EXPECT_EQ(StoredIds(), (Items{"C", "D"}));
    EXPECT_STREQ(Stored("C").lastName, "Archer");
    // D would be the one overwritten if the replace went by the position C had when the question
    // was asked.
    EXPECT_STREQ(Stored("D").lastName, "Dunn");
}

// Goes from an empty list to one line and back, so the buttons must be updated after an add and
// after the last delete, not only when the browser opens.
TEST_F(EditorTest, editAndDeleteAreOfferedOnlyWhileTheListHasALine)
{
    // Returns the check to run later. It captures the flag by value because the script plays the
    // check after this call has returned.
    auto expectLineCommands = [](bool enabled) {
        return [enabled](const DialogView& book) {
            for (int id : {IDC_PB_EDIT, IDC_PB_DELETE})
                EXPECT_EQ(book.IsEnabled(id), enabled) << "control " << id;
            // These must stay enabled in both states, so disabling everything on an empty list
            // would fail.
            for (int id : {IDC_PB_ADD, IDC_PB_SEARCH, IDC_PB_DIAL, IDCANCEL})
                EXPECT_TRUE(book.IsEnabled(id)) << "control " << id;
        };
    };
    caller_ = Entry("NEW");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect(expectLineCommands(false))
        .Click(IDC_PB_ADD)
        .WaitFor(AddCaption(0))
        .SetText(IDC_ED_RECORD_ID, "NEW")
        .SetText(IDC_ED_LAST_NAME, "Newman")
        .SetText(IDC_ED_NUMBER, "555-0142")
        .Click(IDOK)
        .WaitFor("Phone Book")
        .Inspect(expectLineCommands(true))
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Items{"NEW"})); })
        .Click(IDC_PB_DELETE)
        .ExpectMessage("Phone Book", "Delete Phone Book Record (NEW).  Are you sure?", IDYES)
        .WaitFor("Phone Book")
        .Inspect(expectLineCommands(false))
        .Click(IDCANCEL);
    EXPECT_EQ(Select(script, &caller_), IDCANCEL);
    EXPECT_EQ(EntryCount(), 0u);
}
