// The Phone Book dialog and the editor over a server phone book (a link file), as a user
// works with them: open, tabs, search, sort, delete, edit with a changed ID, add.
#include "editor_fixture.h"

#include "other_program.h"
#include "server_book.h"

namespace {

// Runs the editor fixture with a server phone book in place of a file. The base SetUp comes first,
// and the book is switched before the test body adds any entry.
class ServerBookTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseServerBook();
    }
};

}  // namespace

// One long session in which each part starts from what the last one left: A1 is deleted, B2
// becomes B9, N5 is added, and B9, N5, S3 and Z4 remain.
TEST_F(ServerBookTest, theBrowserAndTheEditorWorkOverAServerBookAsOverAFile)
{
    SetIniSortMode("601");
    AddEntries({Entry("A1", "Adams"), Entry("B2", "Baker"), Entry("S3", "smith", "Sam"), Entry("Z4", "Zorn")});
    // The browser opens on the record it is given, here the second line, which has index 1.
    PhoneBookRecord caller = Entry("B2", "Baker");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Items(IDC_PB_LIST).size(), 4u);
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 1) << "opens on the caller's entry";
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "B2");
        })
        .MouseClick(IDC_PB_TAB_ST)
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 2);
            EXPECT_EQ(book.Text(IDC_PB_NAME), "smith, Sam");
        })
        .Click(IDC_PB_SEARCH)
        .WaitFor("Search")
        .SetText(IDC_SEARCH_TEXT, "zo")
        .Click(IDOK)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            // "zo" is only the start of the name and in another letter case, yet it finds Zorn.
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 3);
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "Z4");
        })
        .Click(IDC_PB_SORT)
        .WaitFor("Sort By")
        .DoubleClickItem(IDC_SORTBY_LIST, 0)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Items{"A1", "B2", "S3", "Z4"})); })
        .PickItem(IDC_PB_LIST, 0)
        .Click(IDC_PB_DELETE)
        .ExpectMessage("Phone Book", "Delete Phone Book Record (A1).  Are you sure?", IDYES)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Items{"B2", "S3", "Z4"})); })
        .Click(IDOK);
    // The chain above only records steps; they are played while Select runs the dialog.
    EXPECT_EQ(Select(script, &caller), 1);
    EXPECT_EQ(StoredIds(), (Items{"B2", "S3", "Z4"}));

    EditEntry("B2", [](DialogScript& s) {
        s.SetText(IDC_ED_RECORD_ID, "B9")
            .SetText(IDC_ED_LAST_NAME, "Brown")
            .Click(IDOK)
            .WaitFor("Phone Book")
            .Inspect([](const DialogView& book) {
                // The list has to be read again after the rename, with the moved entry still the
                // current one.
                EXPECT_EQ(book.Items(IDC_PB_LIST), (Items{"B9", "S3", "Z4"}));
                EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "B9");
            });
    });
    EXPECT_FALSE(IsStored("B2"));
    EXPECT_STREQ(Stored("B9").lastName, "Brown");

    AddEntry("S3", [](DialogScript& s) {
        s.SetText(IDC_ED_RECORD_ID, "N5")
            .SetText(IDC_ED_LAST_NAME, "Newman")
            .SetText(IDC_ED_NUMBER, "555-0142")
            .Click(IDOK);
    });
    EXPECT_EQ(StoredIds(), (Items{"B9", "N5", "S3", "Z4"}));
    EXPECT_STREQ(Stored("N5").phones[0].number, "555-0142");
    // On the server itself, as any other program sees it: the deleted entry packed away.
    EXPECT_EQ(RunOnServer(BookPath(), "DO $$BEGIN IF (SELECT count(*) FROM phone_book_entries) <> 4"
                                      " THEN RAISE EXCEPTION 'not four entries'; END IF; END$$"),
              "");
}

// The other program renames B2 while the editor is already open on it, so OK meets a record that
// differs from the one loaded. No drops the typed "Brown" and shows the other program's "Black";
// the next OK then stores without a question, since the editor now starts from the current record.
TEST_F(ServerBookTest, anEntryAnotherProgramChangedOnTheServerIsStoredOverOnlyWhenTheUserSaysSo)
{
    AddEntries({Entry("A1", "Adams"), Entry("B2", "Baker")});
    EditEntry("B2", [&](DialogScript& s) {
        s.SetText(IDC_ED_LAST_NAME, "Brown")
            .Do([&](HWND) { ASSERT_EQ(RunOtherProgram("rename-entry", BookPath(), "B2=Black"), 0u); })
            .Click(IDOK)
            .WaitFor("Phone Book")
            .Inspect([](const DialogView& box) {
                // Only the start of the message is compared; what follows it is left open, and
                // printed if the check fails.
                EXPECT_EQ(box.MessageText().rfind("Phone Book Record (B2) was changed by another program", 0), 0u)
                    << box.MessageText();
            })
            .Answer(IDNO)
            .WaitFor(EditCaption(2))
            .Inspect([](const DialogView& editor) { EXPECT_EQ(editor.Text(IDC_ED_LAST_NAME), "Black"); })
            .SetText(IDC_ED_COMMENTS, "seen")
            .Click(IDOK);
    });
    // The second OK stores the new comment over the other program's name and does not bring
    // "Brown" back.
    EXPECT_STREQ(Stored("B2").lastName, "Black");
    EXPECT_STREQ(Stored("B2").comments, "seen");
}
