// An open Phone Book follows what another program adds, changes and deletes: the list,
// the selection (by record ID), the panel and the tabs, on a file and on a server book.
#include <fstream>

#include "browser_test_ids.h"
#include "dirstore.h"
#include "other_program.h"
#include "phone_book_fixture.h"
#include "window_pixels.h"

using Lines = std::vector<std::string>;

namespace {

// Far beyond the second in which the Phone Book looks: reached only by a failure.
constexpr DWORD kFollowBound = 30000;
// Twice the Phone Book's look, for what must not happen meanwhile.
constexpr DWORD kTwoLooks = 2500;

// Changes a book from a second program while the Phone Book has it open, and checks that the
// dialog catches up without losing the user's place. A test picks the kind of book with Open,
// stores the starting entries, and runs a script whose Do steps call RunOtherProgram; WaitUntil
// then waits for the change to show, and Inspect checks the selection and the panel. Where an
// update has to be held back, the script pauses for kTwoLooks and expects the old list, then ends
// the hindrance and waits for the new one. Book is the parameter that runs the same test on a file
// and on a server.
enum class Book { file, server };

// One call of RunOtherProgram. The argument is "ID=last name" for add and rename-entry, and the
// bare record ID for delete-entry.
struct OtherWork {
    const char* action;
    const char* arg;
};

// One row of the table: what the user picked, what the other program then does to the four entries
// of AddOffice, and what the dialog must show afterwards. The lines are last names, record IDs or
// companies, depending on sortMode.
struct FollowCase {
    const char* name;
    const char* sortMode;
    int picked;  // the line the user picked before the other program's work
    std::vector<OtherWork> work;
    Lines lines;  // the list once it followed
    // Found by record ID, so the number may differ from picked even though the entry is the same.
    int selection;
    const char* recordId;  // shown in the panel
    const char* name_;     // the panel's name
    int tab;               // highlighted
};

const FollowCase kCases[] = {
    {"anAddedEntryComesInAtItsPlaceInNameOrder", "601", 1, {{"add", "N=Baker"}},
     {"Adams", "Baker", "Brown", "Clark", "Young"}, 2, "B", "Brown", IDC_PB_TAB_AD},
    {"anEntryRenamedElsewhereMovesAndKeepsTheSelection", "601", 0, {{"rename-entry", "A=Zeta"}},
     {"Brown", "Clark", "Young", "Zeta"}, 3, "A", "Zeta", IDC_PB_TAB_XZ},
    {"theSelectedEntryDeletedSelectsTheLineThatTookItsPlace", "601", 1, {{"delete-entry", "B"}},
     {"Adams", "Clark", "Young"}, 1, "C", "Clark", IDC_PB_TAB_AD},
    {"theLastLineDeletedSelectsTheNewLastLine", "601", 3, {{"delete-entry", "Y"}}, {"Adams", "Brown", "Clark"}, 2, "C",
     "Clark", IDC_PB_TAB_AD},
    {"anEntryDeletedBeforeTheSelectionKeepsTheSelectedEntry", "601", 2, {{"delete-entry", "A"}},
     {"Brown", "Clark", "Young"}, 1, "C", "Clark", IDC_PB_TAB_AD},
    {"anotherEntryRenamedInPlaceLeavesTheSelectionAlone", "601", 0, {{"rename-entry", "B=Bryce"}},
     {"Adams", "Bryce", "Clark", "Young"}, 0, "A", "Adams", IDC_PB_TAB_AD},
    {"severalChangesAtOnceInRecordIdOrder", "600", 2, {{"add", "AA=Aaron"}, {"delete-entry", "B"}, {"rename-entry", "C=Cole"}},
     {"A", "AA", "C", "Y"}, 2, "C", "Cole", IDC_PB_TAB_AD},
    {"theSelectedEntryChangedInPlaceIsShownAsStoredNow", "602", 1, {{"rename-entry", "B=Brownlow"}},
     {"", "", "", ""}, 1, "B", "Brownlow", IDC_PB_TAB_AD},
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of its raw
// bytes, so it must stay in the same namespace as the type.
void PrintTo(const FollowCase& c, std::ostream* out)
{
    *out << c.name;
}

void PrintTo(Book book, std::ostream* out)
{
    *out << (book == Book::file ? "file book" : "server book");
}

// Samples one pixel left of the text, at a width of 60 the one in column 12 at half height, and
// compares it with the light grey fill. A tab 8 pixels wide or less counts as not highlighted.
bool Highlighted(HWND tab)
{
    WindowPixels pixels(tab);
    return pixels.Width() > 8 && pixels.At(pixels.Width() / 6 + 2, pixels.Height() / 2) == RGB(192, 192, 192);
}

// Becomes part of a test's name, where GoogleTest allows no blanks; hence the spelling differs
// from that of PrintTo.
std::string BookName(Book book)
{
    return book == Book::file ? "FileBook" : "ServerBook";
}

// Shared by the tests with and without a parameter. Open has to come before any entry is stored,
// so that the entries go into the chosen book.
class FollowTest : public PhoneBookTest {
protected:
    // The file book needs no call, as the fixture uses it unless told otherwise.
    void Open(Book book)
    {
        if (book == Book::server)
            UseServerBook();
    }
    void AddOffice()
    {
        AddEntries({Entry("A", "Adams"), Entry("B", "Brown"), Entry("C", "Clark"), Entry("Y", "Young")});
    }
};

// The tuple matches what Combine produces below: first the kind of book, then the case.
class FollowCaseTest : public FollowTest, public testing::WithParamInterface<std::tuple<Book, FollowCase>> {};

}  // namespace

TEST_P(FollowCaseTest, theOpenPhoneBookFollowsAnotherProgram)
{
    Book book = std::get<0>(GetParam());
    const FollowCase& c = std::get<1>(GetParam());
    Open(book);
    SetIniSortMode(c.sortMode);
    AddOffice();
    // No entry has this ID, so the starting selection comes from PickItem and not from the
    // caller's record.
    PhoneBookRecord caller = Entry("-");
    DialogScript script;
    script.Timeout(kFollowBound)
        .WaitFor("Phone Book")
        .PickItem(IDC_PB_LIST, c.picked)
        .Do([&](HWND) {
            // The changes are made one after the other within a single step, before the waiting
            // starts. RunOtherProgram returns 0 on success.
            for (const OtherWork& work : c.work)
                ASSERT_EQ(RunOtherProgram(work.action, BookPath(), work.arg), 0u) << work.action << " " << work.arg;
        })
        .WaitUntil("the panel shows the change", [&](const DialogView& view) {
            // Both conditions are needed. In company order the four lines are empty before and
            // after, and only the name tells that Brown became Brownlow; when Baker is added, the
            // name stays Brown and only the list changes.
            return view.Items(IDC_PB_LIST) == c.lines && view.Text(IDC_PB_NAME) == c.name_;
        })
        .Inspect([&](const DialogView& view) {
            EXPECT_EQ(view.Items(IDC_PB_LIST), c.lines);
            EXPECT_EQ(view.Selection(IDC_PB_LIST), c.selection);
            EXPECT_EQ(view.Text(IDC_PB_RECORD_ID), c.recordId);
            EXPECT_TRUE(Highlighted(view.Control(c.tab)));
            EXPECT_TRUE(view.IsEnabled(IDOK));
        })
        .Click(IDOK);
    EXPECT_EQ(Select(script, &caller), 1);
    // What OK hands back is the selected entry as stored now.
    EXPECT_STREQ(caller.recordId, c.recordId);
    // For a renamed entry this is the new name: A was stored as Adams and has to come back as
    // Zeta.
    EXPECT_STREQ(caller.lastName, c.name_);
}

// Two books times eight cases make sixteen tests, with names such as
// ServerBook_severalChangesAtOnceInRecordIdOrder.
INSTANTIATE_TEST_SUITE_P(Books, FollowCaseTest, testing::Combine(testing::Values(Book::file, Book::server),
                                                                 testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<std::tuple<Book, FollowCase>>& info) {
                             return BookName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

class FollowBookTest : public FollowTest, public testing::WithParamInterface<Book> {};

// The update lands only once the nested dialog is closed: the list a user acts on in
// Search or the editor is the one they saw.
TEST_P(FollowBookTest, waitsWhileSearchAndTheEditorAreOpenAndFollowsOnceBack)
{
    Open(GetParam());
    SetIniSortMode("601");
    AddOffice();
    PhoneBookRecord caller = Entry("C", "Clark");
    // Filled in by the first step. While Search or the editor is open, a step is given that
    // dialog's view, so the list behind it can be reached only through this handle.
    HWND phoneBook = nullptr;
    const Lines before{"Adams", "Brown", "Clark", "Young"};
    // Captures the handle by reference because it is still null when the script is put together.
    auto unchanged = [&](const DialogView&) {
        EXPECT_EQ(DialogView(phoneBook).Items(IDC_PB_LIST), before);
    };
    DialogScript script;
    script.Timeout(kFollowBound)
        .WaitFor("Phone Book")
        .Do([&](HWND window) { phoneBook = window; })
        .Click(IDC_PB_SEARCH)
        .WaitFor("Search")
        .Do([&](HWND) { ASSERT_EQ(RunOtherProgram("add", BookPath(), "AA=Aaron"), 0u); })
        .Pause(kTwoLooks)
        .Inspect(unchanged)
        .Click(IDCANCEL)
        .WaitFor("Phone Book")
        .WaitUntil("Aaron in the list", [](const DialogView& view) { return view.Items(IDC_PB_LIST).size() == 5; })
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Items(IDC_PB_LIST), (Lines{"Aaron", "Adams", "Brown", "Clark", "Young"}));
            EXPECT_EQ(view.Selection(IDC_PB_LIST), 3);
            EXPECT_EQ(view.Text(IDC_PB_RECORD_ID), "C");
        })
        .Click(IDC_PB_EDIT)
        .WaitFor("Edit Record - (5 total entries)")
        .Do([&](HWND) { ASSERT_EQ(RunOtherProgram("delete-entry", BookPath(), "A"), 0u); })
        .Pause(kTwoLooks)
        .Inspect([&](const DialogView&) {
            // Adams is already gone from the book here, yet the list still has to show five lines.
            EXPECT_EQ(DialogView(phoneBook).Items(IDC_PB_LIST), (Lines{"Aaron", "Adams", "Brown", "Clark", "Young"}));
        })
        .Click(IDCANCEL)
        .WaitFor("Phone Book")
        .WaitUntil("Adams gone", [](const DialogView& view) { return view.Items(IDC_PB_LIST).size() == 4; })
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Items(IDC_PB_LIST), (Lines{"Aaron", "Brown", "Clark", "Young"}));
            EXPECT_EQ(view.Selection(IDC_PB_LIST), 2);
            EXPECT_EQ(view.Text(IDC_PB_RECORD_ID), "C");
        })
        .Click(IDCANCEL);
    Select(script, &caller);
}

// A minimised Phone Book does not look; restored, it follows at once.
TEST_P(FollowBookTest, aMinimisedPhoneBookWaitsUntilItIsRestored)
{
    Open(GetParam());
    SetIniSortMode("601");
    AddOffice();
    PhoneBookRecord caller = Entry("B", "Brown");
    DialogScript script;
    script.Timeout(kFollowBound)
        .WaitFor("Phone Book")
        .Do([&](HWND window) {
            // Minimised before the entry is added, so the update cannot get in ahead of it.
            ShowWindow(window, SW_MINIMIZE);
            ASSERT_EQ(RunOtherProgram("add", BookPath(), "AA=Aaron"), 0u);
        })
        .Pause(kTwoLooks)
        .Do([](HWND window) {
            // The list box can still be read while its window is minimised.
            EXPECT_EQ(DialogView(window).Items(IDC_PB_LIST), (Lines{"Adams", "Brown", "Clark", "Young"}));
            ShowWindow(window, SW_RESTORE);
        })
        .WaitUntil("Aaron in the list", [](const DialogView& view) { return view.Items(IDC_PB_LIST).size() == 5; })
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Selection(IDC_PB_LIST), 2);
            EXPECT_EQ(view.Text(IDC_PB_RECORD_ID), "B");
        })
        .Click(IDCANCEL);
    Select(script, &caller);
}

// A press not yet released may start an action on the list as the user sees it: while a
// mouse button, Space or Enter is held, another program's entry waits, and comes in once
// it is let go.
TEST_F(FollowTest, anUpdateWaitsWhileAButtonOrKeyIsHeld)
{
    AddOffice();
    PhoneBookRecord caller = Entry("B", "Brown");
    struct Held {
        BYTE key;
        const char* entry;
    };
    // Each key gets an entry of its own, so every round has a new line to wait for. All three sort
    // above Brown.
    const Held kHeld[] = {{VK_LBUTTON, "AA=Aaron"}, {VK_SPACE, "AB=Abbot"}, {VK_RETURN, "AC=Acton"}};
    // Changes one key in the key state and leaves the other 255 as they are; the high bit, 0x80,
    // means held down. SetKeyboardState works on the calling thread's key state, which is why it
    // is called from Do steps and not while the script is being put together.
    auto hold = [](BYTE key, bool down) {
        BYTE keys[256];
        ASSERT_TRUE(GetKeyboardState(keys));
        keys[key] = down ? 0x80 : 0;
        ASSERT_TRUE(SetKeyboardState(keys));
    };
    DialogScript script;
    script.Timeout(kFollowBound).WaitFor("Phone Book");
    // Counted up while the script is written, not while it runs. The steps therefore capture it by
    // value, and the three rounds expect 4, 5 and 6 lines during the hold and one more after it.
    size_t lines = 4;
    for (const Held& held : kHeld) {
        script
            .Do([&, held](HWND) {
                // The key goes down first; the other way round, the entry could come in before the
                // hold begins.
                hold(held.key, true);
                ASSERT_EQ(RunOtherProgram("add", BookPath(), held.entry), 0u);
            })
            .Pause(kTwoLooks)
            .Inspect([lines, held](const DialogView& view) {
                EXPECT_EQ(view.Items(IDC_PB_LIST).size(), lines) << "key " << int(held.key);
            })
            .Do([&, held](HWND) { hold(held.key, false); })
            .WaitUntil("the entry in the list",
                       [lines](const DialogView& view) { return view.Items(IDC_PB_LIST).size() == lines + 1; });
        ++lines;
    }
    // After three lines added above it, the selected entry must still be B.
    script.Inspect([](const DialogView& view) { EXPECT_EQ(view.Text(IDC_PB_RECORD_ID), "B"); }).Click(IDCANCEL);
    Select(script, &caller);
}

// Lines added above the ones shown push nothing out of view: the first line shown is the
// same entry as before, and so is the selected one.
TEST_P(FollowBookTest, theLinesShownStayWhereTheyAre)
{
    Open(GetParam());
    SetIniSortMode("600");
    std::vector<PhoneBookRecord> many;
    for (int i = 10; i < 70; ++i)
        many.push_back(Entry(("E" + std::to_string(i)).c_str()));
    for (const PhoneBookRecord& entry : many)
        ASSERT_EQ(ADDPHONEBOOKENTRY(BookPath().c_str(), &entry), 0);
    PhoneBookRecord caller = Entry("E40");
    // Returns the text of the top line and not its index, since the index has to change when lines
    // come in above it.
    auto topLine = [](const DialogView& view) {
        HWND list = view.Control(IDC_PB_LIST);
        auto top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
        return view.Items(IDC_PB_LIST)[top];
    };
    std::string shownFirst;
    DialogScript script;
    script.Timeout(kFollowBound)
        .WaitFor("Phone Book")
        .Do([&](HWND window) {
            SendDlgItemMessageA(window, IDC_PB_LIST, LB_SETTOPINDEX, 25, 0);
            // Read back instead of assumed, because a list box scrolls no further than its last
            // page allows.
            shownFirst = topLine(DialogView(window));
        })
        .Inspect([](const DialogView& view) { EXPECT_EQ(view.Text(IDC_PB_RECORD_ID), "E40"); })
        .Do([&](HWND) {
            // A1 and A2 sort before E10, so both new lines land above the part on show.
            ASSERT_EQ(RunOtherProgram("add", BookPath(), "A1"), 0u);
            ASSERT_EQ(RunOtherProgram("add", BookPath(), "A2"), 0u);
        })
        .WaitUntil("two lines more", [](const DialogView& view) { return view.Items(IDC_PB_LIST).size() == 62; })
        .Inspect([&](const DialogView& view) {
            EXPECT_EQ(topLine(view), shownFirst);
            EXPECT_EQ(view.Selection(IDC_PB_LIST), 32);
            EXPECT_EQ(view.Items(IDC_PB_LIST)[0], "A1");
            EXPECT_EQ(view.Text(IDC_PB_RECORD_ID), "E40");
        })
        .Click(IDCANCEL);
    Select(script, &caller);
}

INSTANTIATE_TEST_SUITE_P(Books, FollowBookTest, testing::Values(Book::file, Book::server),
                         [](const testing::TestParamInfo<Book>& info) { return BookName(info.param); });

// A contacts file is a book that only its file changes: rewritten by another program, it
// is shown anew.
TEST_F(FollowTest, aContactsFileRewrittenElsewhereIsShownAnew)
{
    std::string path = module_->Folder() + "contacts.csv";
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before the step ends. An existing file is replaced, and binary mode keeps the line ends as
    // written.
    auto write = [&](const char* text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    write("Record ID,Last Name\r\nA,Adams\r\nB,Brown\r\n");
    PhoneBookRecord caller = Entry("B");
    DialogScript script;
    script.Timeout(kFollowBound)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& view) { EXPECT_EQ(view.Items(IDC_PB_LIST), (Lines{"A", "B"})); })
        .Do([&](HWND) { write("Record ID,Last Name\r\nA,Adams\r\nAB,Abbot\r\nB,Brownlow\r\n"); })
        .WaitUntil("the new file", [](const DialogView& view) { return view.Items(IDC_PB_LIST).size() == 3; })
        .Inspect([](const DialogView& view) {
            EXPECT_EQ(view.Items(IDC_PB_LIST), (Lines{"A", "AB", "B"}));
            EXPECT_EQ(view.Selection(IDC_PB_LIST), 2);
            EXPECT_EQ(view.Text(IDC_PB_NAME), "Brownlow");
        })
        .Click(IDCANCEL);
    // The path makes Select open the contacts file in place of the fixture's own book.
    Select(script, &caller, path);
}
