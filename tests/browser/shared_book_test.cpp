// Another program changes the phone book while the Phone Book dialog shows it: a line read
// before that change never reaches another entry; the list is brought up to date.
#include "browser_test_ids.h"
#include "dirstore.h"
#include "marldex.h"
#include "other_program.h"
#include "phone_book_fixture.h"

using Lines = std::vector<std::string>;

namespace {

const char kChangedText[] = "The phone book was changed by another program";

}  // namespace

TEST_F(PhoneBookTest, aLinePickedAfterAnotherProgramsChangeRefillsTheListOnTheEntryShown)
{
    // In name order, so that the shown entry is found again by its record ID among equals.
    SetIniSortMode("601");
    AddEntries({Entry("A", "Adams"), Entry("S1", "Smith"), Entry("S2", "Smith"), Entry("Z", "Zorn")});
    PhoneBookRecord caller = Entry("S2", "Smith");
    DialogScript script;
    script.WaitFor("Phone Book")
        .PickItem(IDC_PB_LIST, 2)
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "S2"); })
        // Line 3 was Z when the list was filled; it is position 3 of another order now.
        // Picked at once, before the dialog's next look at the book would follow the change.
        .PickItemAfter(
            [&](HWND) {
                ASSERT_EQ(RunOtherProgram("delete-first", BookPath()), 0u);
                ASSERT_EQ(RunOtherProgram("add", BookPath(), "NEW"), 0u);
            },
            IDC_PB_LIST, 3)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& box) {
            EXPECT_EQ(box.MessageText().rfind(kChangedText, 0), 0u) << box.MessageText();
        })
        .Answer(IDOK)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"", "Smith", "Smith", "Zorn"}));
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 2);
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "S2");
        })
        .PickItem(IDC_PB_LIST, 3)
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "Z"); })
        .Click(IDOK);
    EXPECT_EQ(Select(script, &caller), 1);
    EXPECT_STREQ(caller.recordId, "Z");
}

TEST_F(PhoneBookTest, deleteAfterAnotherProgramsChangeFirstBringsTheListUpToDate)
{
    AddEntries({Entry("A"), Entry("B"), Entry("C"), Entry("D")});
    PhoneBookRecord caller = Entry("C");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Click(IDC_PB_DELETE)
        .WaitFor("Phone Book")
        // Between the question and the answer, another program deletes A.
        .Do([&](HWND) { ASSERT_EQ(RunOtherProgram("delete-first", BookPath()), 0u); })
        .Answer(IDYES)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& box) {
            EXPECT_EQ(box.MessageText().rfind(kChangedText, 0), 0u) << box.MessageText();
        })
        .Answer(IDOK)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"B", "C", "D"}));
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "C");
        })
        .Click(IDC_PB_DELETE)
        .ExpectMessage("Phone Book", "Delete Phone Book Record (C).  Are you sure?", IDYES)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"B", "D"}));
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "D");
        })
        .Click(IDCANCEL);
    Select(script, &caller);
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(BookPath().c_str(), &count), 0);
    EXPECT_EQ(count, 2u);
}

TEST_F(PhoneBookTest, aBookTurnedReadOnlyAfterTheFillIsReadBackByTheOrderItWasFilledBy)
{
    SetIniSortMode("601");
    AddEntries({Entry("AAA", "Zimmer"), Entry("MMM", "Miller"), Entry("ZZZ", "Adams")});
    const struct {
        int line;
        int button;
        int result;
        const char* recordId;
    } cases[] = {{0, IDOK, 1, "ZZZ"}, {2, IDC_PB_DIAL, MARLDEX_RESULT_DIAL, "AAA"}};
    for (const auto& c : cases) {
        SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        PhoneBookRecord caller = Entry("MMM", "Miller");
        DialogScript script;
        script.WaitFor("Phone Book")
            .Inspect([](const DialogView& book) {
                EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"Adams", "Miller", "Zimmer"}));
            })
            // Filled in name order; now the book may no longer be changed.
            .Do([&](HWND) { ASSERT_TRUE(SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_READONLY)); })
            .PickItem(IDC_PB_LIST, c.line)
            .Inspect([&](const DialogView& book) { EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), c.recordId); })
            .Click(c.button);
        EXPECT_EQ(Select(script, &caller), c.result) << "line " << c.line;
        EXPECT_STREQ(caller.recordId, c.recordId) << "line " << c.line;
    }
    SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Once the Phone Book has returned, the book is another program's to rename or open
// without sharing it for writing, at once.
TEST_F(PhoneBookTest, theBookIsFreeForOtherProgramsAsSoonAsThePhoneBookReturns)
{
    AddEntries({Entry("A"), Entry("B")});
    PhoneBookRecord caller = Entry("B");
    DialogScript script;
    script.WaitFor("Phone Book").Click(IDOK);
    EXPECT_EQ(Select(script, &caller), 1);
    EXPECT_EQ(RunOtherProgram("open-read-shared", BookPath(), "now"), 0u) << "the book was still held";
    EXPECT_EQ(RunOtherProgram("rename", BookPath(), "now"), 0u) << "the book was still held";
}
