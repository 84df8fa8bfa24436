// The Phone Book dialog through the host's call: how it opens, how it ends, what comes back.
#include <cstring>

#include "browser_test_ids.h"
#include "dirstore.h"
#include "marldex.h"
#include "phone_book_fixture.h"

using Lines = std::vector<std::string>;

namespace {

// Compares raw memory, so the host's areas and the bytes behind a text's end count too, which a
// comparison of the texts would miss.
bool SameBytes(const PhoneBookRecord& a, const PhoneBookRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A caller's record with every byte set, so that a copy back shows in all 1,099 of them.
PhoneBookRecord PatternedEntry(const char* recordId)
{
    PhoneBookRecord record;
    // Gives 3, 10, 17 and so on, wrapping at 256: byte 36 is 255 and byte 37 is 6. Neighbouring
    // bytes differ, so a copy shifted by one byte shows as well.
    for (size_t i = 0; i < sizeof record; ++i)
        reinterpret_cast<unsigned char*>(&record)[i] = static_cast<unsigned char>(i * 7 + 3);
    PhoneBookRecord named = Entry(recordId);
    // The record ID must be a real text again, since the list is ordered by it and the tests look
    // for it.
    std::memcpy(record.recordId, named.recordId, sizeof record.recordId);
    // The pattern would leave arbitrary values in these two fields. One phone, with number 0 as
    // the current one, keeps the index within the count.
    record.phoneCount = 1;
    record.currentPhone = 0;
    return record;
}

}  // namespace

// Picks BETA while the caller holds ALPHA, so a copy cannot be mistaken for the record that was
// passed in. Each button gets a fresh caller and a fresh dialog over the same book.
TEST_F(PhoneBookTest, okAndDialCopyTheChosenEntryBackAndCancelDoesNot)
{
    PhoneBookRecord stored = PatternedEntry("BETA");
    AddEntries({Entry("ALPHA", "Adams"), stored});

    const struct {
        int button;
        int result;
        bool copied;
    } cases[] = {{IDOK, 1, true}, {IDC_PB_DIAL, 0x8001, true}, {IDCANCEL, 2, false}};
    for (const auto& c : cases) {
        PhoneBookRecord caller = Entry("ALPHA");
        // This mark has to be overwritten by OK and Dial, which copy the whole record, and has to
        // survive Cancel. The copy for comparison is taken after it is set.
        caller.hostArea1[0] = 0x5A;
        PhoneBookRecord before = caller;
        DialogScript script;
        script.WaitFor("Phone Book").PickItem(IDC_PB_LIST, 1).Click(c.button);
        EXPECT_EQ(Select(script, &caller), c.result) << "button " << c.button;
        if (c.copied)
            EXPECT_TRUE(SameBytes(caller, stored)) << "button " << c.button << ": all 1,099 bytes of BETA";
        else
            EXPECT_TRUE(SameBytes(caller, before)) << "button " << c.button << ": the caller's record untouched";
    }
}

// The caller's entry is looked up by the field the list is sorted by: the record ID for 600, the
// name for 601, the company for 602. That is why the callers named "x" are still found in the last
// two orders.
TEST_F(PhoneBookTest, opensOnTheCallersEntryInEachOrder)
{
    AddEntries({Entry("A1", "Adams", "Ann", "Zeta Corp"), Entry("B2", "Baker", "", "Acme"),
                Entry("C3", "Clark", "Carl", "Moon Ltd")});
    const struct {
        const char* mode;
        PhoneBookRecord caller;
        int line;
        const char* lineText;
    } cases[] = {
        {"600", Entry("B2"), 1, "B2"},
        {"601", Entry("x", "Clark", "Carl"), 2, "Clark, Carl"},
        {"601", Entry("x", "Baker"), 1, "Baker"},
        {"602", Entry("x", "", "", "Moon Ltd"), 1, "Moon Ltd"},
        // Equal but for letter case is not the caller's entry: the dialog opens on line 0.
        {"600", Entry("b2"), 0, "A1"},
        {"602", Entry("x", "", "", "MOON LTD"), 0, "Acme"},
    };
    for (const auto& c : cases) {
        SetIniSortMode(c.mode);
        PhoneBookRecord caller = c.caller;
        DialogScript script;
        script.WaitFor("Phone Book")
            .Inspect([&](const DialogView& book) {
                int selection = book.Selection(IDC_PB_LIST);
                // ASSERT leaves the lambda on a mismatch, so the next line never indexes the items
                // with -1 when nothing is selected.
                ASSERT_EQ(selection, c.line) << "order " << c.mode << ", expecting " << c.lineText;
                EXPECT_EQ(book.Items(IDC_PB_LIST)[selection], c.lineText);
            })
            .Click(IDCANCEL);
        Select(script, &caller);
    }
}

// A book with no entries still lets OK through, and the caller then gets the default record. This
// differs from a book emptied by Delete while the dialog is open, where OK is disabled.
TEST_F(PhoneBookTest, anEmptyPhoneBookGivesTheDefaultRecordWithOkEnabled)
{
    // The patterned bytes make sure that the defaults checked below were written by the call and
    // were not there before.
    PhoneBookRecord caller = PatternedEntry("HOST");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_TRUE(book.Items(IDC_PB_LIST).empty());
            EXPECT_TRUE(book.IsEnabled(IDOK));
            EXPECT_EQ(book.Text(IDC_PB_SORT_LABEL), "Record &ID");
        })
        .Click(IDOK);
    EXPECT_EQ(Select(script, &caller), 1);
    EXPECT_STREQ(caller.recordId, "Default");
    EXPECT_STREQ(caller.lastName, "Last");
    EXPECT_STREQ(caller.phones[0].location, "Work");
    EXPECT_EQ(caller.baudRate, 2400);
}

// With no book there is no default record either: OK gives 1 but leaves each byte of the caller's
// record alone. The sort label keeps the template's text "Sor&t", where an opened book, even one
// without entries, would show its order.
TEST_F(PhoneBookTest, anEmptyPathShowsTheTemplateAndOkReturnsTheRecordUnchanged)
{
    PhoneBookRecord caller = PatternedEntry("HOST");
    PhoneBookRecord before = caller;
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_TRUE(book.Items(IDC_PB_LIST).empty());
            EXPECT_EQ(book.Text(IDC_PB_SORT_LABEL), "Sor&t");
            EXPECT_EQ(book.Text(IDC_PB_NAME), "");
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "");
        })
        .Click(IDOK);
    EXPECT_EQ(Select(script, &caller, ""), 1);
    EXPECT_TRUE(SameBytes(caller, before));
}

// The number chosen for the call is not part of the result; the host asks for it afterwards, as an
// index into the entry's phones. So DllNumber is read once before the dialog and once after it has
// returned.
TEST_F(PhoneBookTest, theChosenNumberAndThePathAfterACall)
{
    PhoneBookRecord faxFirst = Entry("FAXES");
    faxFirst.phoneCount = 3;
    // Types 100 and 200 are passed over and type 3 is taken, so the expected index is 2 although
    // that phone is last. A choice of simply the first phone would give 0, the same as before any
    // dialog.
    faxFirst.phones[0].typeCode = 100;
    faxFirst.phones[1].typeCode = 200;
    faxFirst.phones[2].typeCode = 3;
    lstrcpyA(faxFirst.phones[2].number, "555-0199");
    AddEntries({faxFirst});
    EXPECT_EQ(DllNumber(), 0) << "before any dialog";

    PhoneBookRecord caller = Entry("FAXES");
    DialogScript script;
    // The panel shows the same number that Dial will choose, not the first in the record.
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Text(IDC_PB_PHONE), "555-0199"); })
        .Click(IDC_PB_DIAL);
    EXPECT_EQ(Select(script, &caller), 0x8001);
    EXPECT_EQ(DllNumber(), 2) << "the first data number";

    // The path was emptied: a second call opens normally.
    DialogScript again;
    again.WaitFor("Phone Book").Click(IDCANCEL);
    EXPECT_EQ(Select(again, &caller), 2);
}

TEST_F(PhoneBookTest, aTooLongPathIsRefusedWithoutTouchingTheRecord)
{
    PhoneBookRecord caller = PatternedEntry("HOST");
    PhoneBookRecord before = caller;
    // An empty script, since the call must return before any dialog opens.
    DialogScript none;
    // The path has 3 + 260 + 4 = 267 characters, more than MAX_PATH, which is 260.
    EXPECT_EQ(Select(none, &caller, "C:\\" + std::string(MAX_PATH, 'x') + ".pbk"), -1);
    EXPECT_TRUE(SameBytes(caller, before));
}

TEST_F(PhoneBookTest, overAnEmptyPathNothingCanChangeABookAndEachWayOutKeepsItsResult)
{
    const struct {
        int button;
        int result;
    } cases[] = {{IDOK, 1}, {IDC_PB_DIAL, 0x8001}, {IDCANCEL, 2}};
    for (const auto& c : cases) {
        PhoneBookRecord caller = PatternedEntry("HOST");
        PhoneBookRecord before = caller;
        DialogScript script;
        script.WaitFor("Phone Book")
            .Inspect([&](const DialogView& book) {
                for (int id : {IDC_PB_ADD, IDC_PB_EDIT, IDC_PB_SORT, IDC_PB_DELETE})
                    EXPECT_FALSE(book.IsEnabled(id)) << "control " << id;
                for (int id : {IDC_PB_SEARCH, IDC_PB_DIAL, IDOK, IDCANCEL})
                    EXPECT_TRUE(book.IsEnabled(id)) << "control " << id;
            })
            .Click(c.button);
        EXPECT_EQ(Select(script, &caller, ""), c.result) << "button " << c.button;
        // Holds for OK and Dial too, though their results are those of a successful choice.
        EXPECT_TRUE(SameBytes(caller, before)) << "button " << c.button;
    }
}

// The host's second call while its first is open: refused without touching its record,
// whichever of the two has an empty path. Each first call is made after the one before.
TEST_F(PhoneBookTest, aCallWhileAnotherIsOpenIsRefusedWhateverThePaths)
{
    AddEntries({Entry("A")});
    // The DLL's function is called directly here, because the second call has to be made from
    // inside the first one's dialog. Taking the type from the declaration keeps the pointer in
    // step with the header.
    auto select = module_->Export<decltype(&SELECTPHONEBOOKENTRY)>("SELECTPHONEBOOKENTRY");
    ASSERT_NE(select, nullptr);
    const std::string book = BookPath();
    const struct {
        std::string first;
        std::string second;
    } cases[] = {{"", ""}, {"", book}, {book, ""}, {book, book}};
    for (const auto& c : cases) {
        // Adds both paths to each failure in this pass, as the checks below carry no message of
        // their own.
        SCOPED_TRACE("first \"" + c.first + "\", second \"" + c.second + "\"");
        PhoneBookRecord caller = PatternedEntry("HOST");
        PhoneBookRecord second = PatternedEntry("SECOND");
        PhoneBookRecord secondBefore = second;
        // Starts at a value other than the expected -1, so a second call that was never made fails
        // the test.
        int secondResult = 0;
        DialogScript script;
        script.WaitFor("Phone Book")
            .Do([&](HWND dialog) { secondResult = select(&second, dialog, c.second.c_str()); })
            .Click(IDCANCEL);
        // The refused call leaves the first dialog working: it still ends with Cancel's own
        // result.
        EXPECT_EQ(Select(script, &caller, c.first), 2);
        EXPECT_EQ(secondResult, -1);
        EXPECT_TRUE(SameBytes(second, secondBefore));
    }
}

// A read-only file stands for such a book here. The remembered name order is set aside for record
// ID order, and OK then stores the order really used.
TEST_F(PhoneBookTest, aPhoneBookThatIsNotNativeCanOnlyBeBrowsed)
{
    AddEntries({Entry("B"), Entry("A"), Entry("C")});
    // Only after the entries are in, since adding them writes to the file.
    SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_READONLY);
    SetIniSortMode("601");
    PhoneBookRecord caller = Entry("C");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            for (int id : {IDC_PB_ADD, IDC_PB_EDIT, IDC_PB_SORT, IDC_PB_DELETE})
                EXPECT_FALSE(book.IsEnabled(id)) << "control " << id;
            for (int id : {IDC_PB_SEARCH, IDC_PB_DIAL, IDOK, IDCANCEL})
                EXPECT_TRUE(book.IsEnabled(id)) << "control " << id;
            EXPECT_EQ(book.Text(IDC_PB_SORT_LABEL), "Record &ID");
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "C");
            // In record ID order, as the label says, not in the order of the file.
            EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A", "B", "C"}));
        })
        .PickItem(IDC_PB_LIST, 0)
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "A"); })
        .PickItem(IDC_PB_LIST, 2)
        .Click(IDOK);
    EXPECT_EQ(Select(script, &caller), 1);
    EXPECT_STREQ(caller.recordId, "C");
    // OK replaced the remembered 601 with 600, though the user chose no order.
    EXPECT_EQ(IniSortMode(), "600");
    // Left read-only, the file could not be deleted or written afterwards.
    SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(PhoneBookTest, deleteAsksThenRemovesTheEntryAndMovesTheSelection)
{
    AddEntries({Entry("A"), Entry("B"), Entry("C")});
    PhoneBookRecord caller = Entry("C");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Click(IDC_PB_DELETE)
        .ExpectMessage("Phone Book", "Delete Phone Book Record (C).  Are you sure?", IDNO)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A", "B", "C"})); })
        .Click(IDC_PB_DELETE)
        .ExpectMessage("Phone Book", "Delete Phone Book Record (C).  Are you sure?", IDYES)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A", "B"}));
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 1) << "the new last line";
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "B");
        })
        .Click(IDCANCEL);
    Select(script, &caller);

    // Counted in the file after the dialog has closed, so the entry is gone from the book and not
    // just from the list. Cancel does not bring it back.
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(BookPath().c_str(), &count), 0);
    EXPECT_EQ(count, 2u);
}

TEST_F(PhoneBookTest, deletingTheOnlyEntryDisablesOkAndResetsTheRecord)
{
    AddEntries({Entry("ONLY", "Smith")});
    PhoneBookRecord caller = Entry("ONLY");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Click(IDC_PB_DELETE)
        .ExpectMessage("Phone Book", "Delete Phone Book Record (ONLY).  Are you sure?", IDYES)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_TRUE(book.Items(IDC_PB_LIST).empty());
            // The list box's value for no selection.
            EXPECT_EQ(book.Selection(IDC_PB_LIST), -1);
            EXPECT_FALSE(book.IsEnabled(IDOK));
            for (int id : {IDC_PB_NAME, IDC_PB_COMPANY, IDC_PB_PHONE, IDC_PB_PARAMETERS, IDC_PB_COMMENTS,
                           IDC_PB_RECORD_ID})
                EXPECT_EQ(book.Text(id), "  ") << "panel control " << id;
        })
        .Click(IDC_PB_DIAL);
    // OK is disabled now, so the script leaves by Dial, which still works and copies the reset
    // record to the caller.
    EXPECT_EQ(Select(script, &caller), 0x8001);
    EXPECT_STREQ(caller.recordId, "Default") << "the working record was reset";
}
