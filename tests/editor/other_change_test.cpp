// Another program changes or deletes the entry while the editor has it open: OK says so,
// naming the entry, and the user chooses; a change to any other entry asks nothing.
#include "editor_fixture.h"

#include "other_program.h"

namespace {

// Drives the editor through scripts in which another program alters the book between the user's
// typing and the click on OK. Two tests run a table of cases, one for each way of answering the
// question that follows: a case gives the answer, the steps after it and what the store must hold
// at the end. The third test alters only other entries and expects no question. Each script checks
// what the windows show, and the store is read back once the browser has closed.
const char kChangedText[] = "Phone Book Record (B) was changed by another program while you edited it.";
const char kDeletedText[] = "Phone Book Record (B) was deleted by another program while you edited it.";
const char kBookChangedText[] = "The phone book was changed by another program";

// Searching backwards from position 0 can match only at the start, so the message must begin with
// text and may go on freely. The lambda keeps just the pointer, so text must outlive the script,
// as the constants above do.
DialogScript::Inspector Asks(const char* text)
{
    return [text](const DialogView& box) { EXPECT_EQ(box.MessageText().rfind(text, 0), 0u) << box.MessageText(); };
}

}  // namespace

TEST_F(EditorTest, anEntryChangedByAnotherProgramIsStoredOverOnlyWhenTheUserSaysSo)
{
    // The last two fields are what entry B must hold in the store once the browser is closed.
    const struct {
        int answer;
        std::function<void(DialogScript&)> then;
        const char* lastName;
        const char* comments;
    } cases[] = {
        {IDYES, [](DialogScript&) {}, "Brown", ""},
        // The other version is shown, and edited from.
        {IDNO,
         [](DialogScript& s) {
             // The caption counts the three entries of the book. The last name now comes from the
             // other program, and OK stores without a second question because the edit starts from
             // that version.
             s.WaitFor(EditCaption(3))
                 .Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_LAST_NAME), "Black"); })
                 .SetText(IDC_ED_COMMENTS, "seen")
                 .Click(IDOK);
         },
         "Black", "seen"},
        // The other version shown, then the editor cancelled: the list simply follows.
        {IDNO,
         [](DialogScript& s) {
             // Message boxes and the browser share the caption "Phone Book", so the message text
             // is what tells them apart here.
             s.WaitFor(EditCaption(3)).Click(IDCANCEL).WaitFor("Phone Book").Inspect([](const DialogView& book) {
                 EXPECT_EQ(book.MessageText(), "") << "a message for an action the user did not take";
                 EXPECT_EQ(book.Items(IDC_PB_LIST), (Items{"A", "B", "C"}));
             });
         },
         "Black", ""},
        // Back to the edit, as the user left it; the next OK asks again.
        {IDCANCEL,
         [](DialogScript& s) {
             // Cancel stored nothing and kept the typed name, so the store still differs from what
             // the editor loaded and the same question returns. Only the Yes to it writes Brown
             // over Black.
             s.WaitFor(EditCaption(3))
                 .Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_LAST_NAME), "Brown"); })
                 .Click(IDOK)
                 .WaitFor("Phone Book")
                 .Inspect(Asks(kChangedText))
                 .Answer(IDYES);
         },
         "Brown", ""},
    };
    for (const auto& c : cases) {
        // The cases share one book, so each starts by clearing what the one before left in entry
        // B.
        EmptyBook();
        AddEntries({Entry("A", "Adams"), Entry("B", "Baker"), Entry("C", "Clark")});
        EditEntry("B", [&](DialogScript& s) {
            // Three versions of B are in play at OK: Baker as the editor loaded it, Brown as typed
            // and Black as stored meanwhile. The rename must come after the editor has opened, or
            // there would be no conflict.
            s.SetText(IDC_ED_LAST_NAME, "Brown")
                .Do([&](HWND) { ASSERT_EQ(RunOtherProgram("rename-entry", BookPath(), "B=Black"), 0u); })
                .Click(IDOK)
                .WaitFor("Phone Book")
                .Inspect(Asks(kChangedText))
                .Answer(c.answer);
            c.then(s);
        });
        // Storing over the entry must replace it, not add a second B.
        EXPECT_EQ(StoredIds(), (Items{"A", "B", "C"})) << "answer " << c.answer;
        EXPECT_STREQ(Stored("B").lastName, c.lastName) << "answer " << c.answer;
        EXPECT_STREQ(Stored("B").comments, c.comments) << "answer " << c.answer;
    }
}

TEST_F(EditorTest, anEntryDeletedByAnotherProgramComesBackOnlyWhenTheUserSaysSo)
{
    // After No, or Cancel and then the editor's Cancel, the list catches up with the book,
    // without a message: the user was told of the other program's change already.
    auto listCatchesUp = [](DialogScript& s) {
        s.WaitFor("Phone Book").Inspect([](const DialogView& book) {
            EXPECT_EQ(book.MessageText(), "") << "a message for an action the user did not take";
            EXPECT_EQ(book.Items(IDC_PB_LIST), (Items{"A", "C"}));
        });
    };
    // Here ids is what the store must hold at the end: only Yes brings B back.
    const struct {
        int answer;
        std::function<void(DialogScript&)> then;
        Items ids;
    } cases[] = {
        {IDYES, [](DialogScript&) {}, {"A", "B", "C"}},
        {IDNO, listCatchesUp, {"A", "C"}},
        {IDCANCEL,
         [&](DialogScript& s) {
             // The caption still says three although the store now holds two entries: the editor
             // comes back as the user left it.
             s.WaitFor(EditCaption(3))
                 .Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_LAST_NAME), "Brown"); })
                 .Click(IDCANCEL);
             // Closing the editor stores nothing, so the browser must end as it does after No.
             listCatchesUp(s);
         },
         {"A", "C"}},
    };
    for (const auto& c : cases) {
        EmptyBook();
        AddEntries({Entry("A", "Adams"), Entry("B", "Baker"), Entry("C", "Clark")});
        EditEntry("B", [&](DialogScript& s) {
            s.SetText(IDC_ED_LAST_NAME, "Brown")
                .Do([&](HWND) { ASSERT_EQ(RunOtherProgram("delete-entry", BookPath(), "B"), 0u); })
                .Click(IDOK)
                .WaitFor("Phone Book")
                .Inspect(Asks(kDeletedText))
                .Answer(c.answer);
            c.then(s);
        });
        // The IDs come in record ID order, so a B that was added again stands between A and C
        // wherever its row lies.
        EXPECT_EQ(StoredIds(), c.ids) << "answer " << c.answer;
        // After the other answers there is no B left to read.
        if (c.answer == IDYES) {
            EXPECT_STREQ(Stored("B").lastName, "Brown");
        }
    }
}

TEST_F(EditorTest, anotherProgramsChangesToOtherEntriesAskNothing)
{
    AddEntries({Entry("A", "Adams"), Entry("B", "Baker"), Entry("C", "Clark")});
    EditEntry("B", [&](DialogScript& s) {
        s.SetText(IDC_ED_LAST_NAME, "Brown")
            .Do([&](HWND) {
                // One rename and one deletion, so that both kinds of change are tried on entries
                // other than the one being edited.
                ASSERT_EQ(RunOtherProgram("rename-entry", BookPath(), "C=Cole"), 0u);
                ASSERT_EQ(RunOtherProgram("delete-entry", BookPath(), "A"), 0u);
            })
            .Click(IDOK)
            .WaitFor("Phone Book")
            .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Items{"B", "C"})); });
    });
    // Saving B must not bring back A, which the browser had listed when it opened.
    EXPECT_EQ(StoredIds(), (Items{"B", "C"}));
    EXPECT_STREQ(Stored("B").lastName, "Brown");
    // Cole shows that saving B left the other program's change to C in place.
    EXPECT_STREQ(Stored("C").lastName, "Cole");
}
