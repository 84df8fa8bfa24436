// Search and Sort By, through the Phone Book dialog's buttons.
#include "browser_test_ids.h"
#include "phone_book_fixture.h"

using Lines = std::vector<std::string>;

namespace {

// Runs a Search for text from the open Phone Book dialog.
void Search(DialogScript& script, const std::string& text)
{
    // Adds steps to the script only; they are played when the test calls Select. The script must
    // be at the Phone Book dialog at this point, and a search that succeeds returns there.
    script.WaitFor("Phone Book").Click(IDC_PB_SEARCH).WaitFor("Search").SetText(IDC_SEARCH_TEXT, text).Click(IDOK);
}

// Checks the list and the panel together, so a selection that moves without the panel following is
// caught.
void ExpectSelected(DialogScript& script, int line, const char* recordId)
{
    // Captured by value because the lambda runs in Select, long after this function has returned.
    // The record ID is kept as a pointer, so it has to outlive the script; the string literals
    // passed here do.
    script.WaitFor("Phone Book").Inspect([line, recordId](const DialogView& book) {
        EXPECT_EQ(book.Selection(IDC_PB_LIST), line) << recordId;
        EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), recordId);
    });
}

}  // namespace

TEST_F(PhoneBookTest, searchingAgainStepsToTheNextMatchAndWraps)
{
    AddEntries({Entry("SMITH1"), Entry("JONES"), Entry("SMITH2")});
    PhoneBookRecord caller = Entry("JONES");
    DialogScript script;
    Search(script, "sm");
    ExpectSelected(script, 1, "SMITH1");
    script.Click(IDC_PB_SEARCH)
        .WaitFor("Search")
        .Inspect([](const DialogView& search) { EXPECT_EQ(search.Text(IDC_SEARCH_TEXT), "sm"); })
        .Click(IDOK);
    ExpectSelected(script, 2, "SMITH2");
    Search(script, "sm");
    ExpectSelected(script, 1, "SMITH1");
    script.Click(IDCANCEL);
    Select(script, &caller);
}

TEST_F(PhoneBookTest, searchTakesTheFirstEightCharactersAndOffersThemAgain)
{
    AddEntries({Entry("AAA"), Entry("ABCDEFGH")});
    PhoneBookRecord caller = Entry("AAA");
    DialogScript script;
    // Twelve characters are typed and cut to ABCDEFGH. Uncut, the text would be longer than the
    // record ID and could not match its start.
    Search(script, "ABCDEFGHIJKL");
    ExpectSelected(script, 1, "ABCDEFGH");
    script.Click(IDC_PB_SEARCH)
        .WaitFor("Search")
        .Inspect([](const DialogView& search) { EXPECT_EQ(search.Text(IDC_SEARCH_TEXT), "ABCDEFGH"); })
        .Click(IDCANCEL);
    // Cancelling the Search dialog leaves the selection where the last search put it.
    ExpectSelected(script, 1, "ABCDEFGH");
    script.Click(IDCANCEL);
    Select(script, &caller);
}

// Typed key by key, the field takes its fifty characters however narrow it is.
TEST_F(PhoneBookTest, theSearchFieldTakesFiftyTypedCharacters)
{
    AddEntries({Entry("A1")});
    PhoneBookRecord caller = Entry("A1");
    // 26 + 10 + 26 = 62 characters, 12 more than fit; the fifty that are kept end with the
    // lower-case n.
    const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    DialogScript script;
    script.WaitFor("Phone Book")
        .Click(IDC_PB_SEARCH)
        .WaitFor("Search")
        .Type(IDC_SEARCH_TEXT, typed)
        .Inspect([&](const DialogView& search) { EXPECT_EQ(search.Text(IDC_SEARCH_TEXT), typed.substr(0, 50)); })
        .Click(IDCANCEL)
        .WaitFor("Phone Book")
        .Click(IDCANCEL);
    Select(script, &caller);
}

TEST_F(PhoneBookTest, aSearchThatFindsNothingSaysSoAndKeepsTheSelection)
{
    AddEntries({Entry("A1"), Entry("B2"), Entry("C3")});
    // Starts on the middle line, so a failed search that jumped to the first or last line would
    // show.
    PhoneBookRecord caller = Entry("B2");
    DialogScript script;
    Search(script, "ZZ");
    script.ExpectMessage("Error", "Can not find such record", IDOK);
    ExpectSelected(script, 1, "B2");
    script.Click(IDCANCEL);
    Select(script, &caller);
}

TEST_F(PhoneBookTest, theSearchLabelNamesTheOrderOfTheList)
{
    AddEntries({Entry("A1", "Adams", "", "Acme")});
    // The stored value 7 is none of the three orders and falls back to the record ID label.
    const struct {
        const char* mode;
        const char* label;
    } cases[] = {{"600", "Record &ID:"}, {"601", "&Name:"}, {"602", "Co&mpany:"}, {"7", "Record &ID:"}};
    for (const auto& c : cases) {
        SetIniSortMode(c.mode);
        PhoneBookRecord caller = Entry("A1");
        DialogScript script;
        script.WaitFor("Phone Book")
            .Click(IDC_PB_SEARCH)
            .WaitFor("Search")
            .Inspect([&](const DialogView& search) { EXPECT_EQ(search.Text(IDC_SEARCH_LABEL), c.label) << c.mode; })
            .Click(IDCANCEL)
            .WaitFor("Phone Book")
            .Click(IDCANCEL);
        Select(script, &caller);
    }
}

// Three dialogs run one after the other on the same settings and the same caller. The first two
// must leave 601 in place, so the 600 found at the end can only come from OK.
TEST_F(PhoneBookTest, sortByOffersTheCurrentOrderAndADoubleClickChooses)
{
    AddEntries({Entry("A1", "Zed", "", "Moon"), Entry("B2", "Young", "", "Acme")});
    SetIniSortMode("601");
    PhoneBookRecord caller = Entry("A1");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Click(IDC_PB_SORT)
        .WaitFor("Sort By")
        .Inspect([](const DialogView& sort) {
            EXPECT_EQ(sort.Items(IDC_SORTBY_LIST), (Lines{"Record ID", "Name", "Company"}));
            EXPECT_EQ(sort.Selection(IDC_SORTBY_LIST), 1);
        })
        .DoubleClickItem(IDC_SORTBY_LIST, 2)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"Acme", "Moon"}));
            EXPECT_EQ(book.Text(IDC_PB_SORT_LABEL), "Co&mpany");
            EXPECT_EQ(book.Selection(IDC_PB_LIST), 0);
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "B2");
        })
        .Click(IDC_PB_DIAL);
    EXPECT_EQ(Select(script, &caller), 0x8001);
    EXPECT_EQ(IniSortMode(), "601") << "Dial writes no order";

    DialogScript cancel;
    // Record ID is chosen here, so an order written by Cancel would show as 600.
    cancel.WaitFor("Phone Book").Click(IDC_PB_SORT).WaitFor("Sort By").PickItem(IDC_SORTBY_LIST, 0).Click(IDOK);
    cancel.WaitFor("Phone Book").Click(IDCANCEL);
    Select(cancel, &caller);
    EXPECT_EQ(IniSortMode(), "601") << "Cancel writes no order";

    DialogScript ok;
    ok.WaitFor("Phone Book").Click(IDC_PB_SORT).WaitFor("Sort By").PickItem(IDC_SORTBY_LIST, 0).Click(IDOK);
    ok.WaitFor("Phone Book").Click(IDOK);
    Select(ok, &caller);
    EXPECT_EQ(IniSortMode(), "600") << "OK writes the order";
}

TEST_F(PhoneBookTest, aRememberedOrderOutsideTheChoicesSelectsNothingAndBecomes599)
{
    // By name B2 would come first, so A1 on top shows that the unknown value 5 falls back to
    // record ID order.
    AddEntries({Entry("B2", "Able"), Entry("A1", "Zulu")});
    SetIniSortMode("5");
    PhoneBookRecord caller = Entry("none");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A1", "B2"})); })
        .Click(IDC_PB_SORT)
        .WaitFor("Sort By")
        .Inspect([](const DialogView& sort) { EXPECT_EQ(sort.Selection(IDC_SORTBY_LIST), -1); })
        .Click(IDOK)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A1", "B2"})); })
        .Click(IDOK);
    EXPECT_EQ(Select(script, &caller), 1);
    // The order is stored as 600 plus the selected line, and with nothing selected that is 600 - 1
    // = 599.
    EXPECT_EQ(IniSortMode(), "599");
}

// No order is set before the dialog opens. The names would sort the other way round, which tells
// the two orders apart, and OK then writes the default as 600.
TEST_F(PhoneBookTest, noRememberedOrderMeansRecordIdOrder)
{
    AddEntries({Entry("B2", "Able"), Entry("A1", "Zulu")});
    PhoneBookRecord caller = Entry("none");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A1", "B2"})); })
        .Click(IDOK);
    Select(script, &caller);
    EXPECT_EQ(IniSortMode(), "600");
}
