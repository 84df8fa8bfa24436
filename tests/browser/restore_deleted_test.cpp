// Restore Deleted Entries, opened from the Phone Book's system menu as a user opens it: the
// deleted entries it lists, what Restore puts back, and its template and help.
#include <cstring>

#include "../../tipward/help_ids.h"
#include "browser_test_ids.h"
#include "dirstore.h"
#include "other_program.h"
#include "phone_book_fixture.h"
#include "template_check.h"

using Lines = std::vector<std::string>;

namespace {

// One constant serves as the title the scripts wait for, the title the help window must show, the
// name searched for in the read-only test and the caption in the template check, so a renamed
// dialog is changed here once.
const char kCaption[] = "Restore Deleted Entries";
// Only the start of the message: the test compares it as a prefix, so whatever follows it in the
// box may differ.
const char kIdTakenText[] = "The entry's record ID is taken";

enum class Book { file, server };

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace that declares Book; without it the value is shown as a bare number or bytes.
void PrintTo(Book book, std::ostream* out)
{
    *out << (book == Book::file ? "file book" : "server book");
}

// Becomes part of the test's name, where GoogleTest accepts only letters, digits and underscores;
// PrintTo's wording has a space and would not do.
std::string BookName(Book book)
{
    return book == Book::file ? "FileBook" : "ServerBook";
}

// A list line's columns: record ID, name, when, who.
std::vector<std::string> Columns(const std::string& line)
{
    std::vector<std::string> columns;
    size_t start = 0;
    // Each tab closes one column and the search resumes just after it, so two adjacent tabs give
    // an empty column. The text after the last tab is added below: n tabs give n + 1 columns, and
    // an empty line gives one empty column.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        columns.push_back(line.substr(start, tab - start));
    columns.push_back(line.substr(start));
    return columns;
}

// Record ID and name of each line.
Lines Entries(const DialogView& dialog)
{
    Lines entries;
    for (const std::string& line : dialog.Items(IDC_RD_LIST)) {
        std::vector<std::string> columns = Columns(line);
        // The size is checked before columns 0 and 1 are read. A malformed line turns into a text
        // that matches no expected entry, so the failure message shows the whole line.
        entries.push_back(columns.size() == 4 ? columns[0] + " " + columns[1] : "not 4 columns: " + line);
    }
    return entries;
}

// The seconds are dropped: 7:09:58 on 5 March 2024 gives "2024-03-05 07:09". Even five-digit
// values in all five fields would take 29 characters, which the 32 of the buffer hold.
std::string UtcMinute(const SYSTEMTIME& time)
{
    char text[32];
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
    return text;
}

SYSTEMTIME UtcNow()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now;
}

// The system menu's item after a separator, enabled unless the book may not be changed.
void ExpectMenuItem(HWND phoneBook, bool enabled)
{
    // FALSE asks for the window's own copy of the menu. TRUE would reset it to the standard one
    // and lose the added item.
    HMENU menu = GetSystemMenu(phoneBook, FALSE);
    int count = GetMenuItemCount(menu);
    // The last two positions are read below. GetMenuItemCount gives -1 on failure, which this
    // stops too; the assertion leaves this helper only, not the test that called it.
    ASSERT_GE(count, 2);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_PB_RESTORE_DELETED)) << "the last item";
    char text[64] = "";
    GetMenuStringA(menu, IDM_PB_RESTORE_DELETED, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Restore Deleted Entries...");
    EXPECT_TRUE(GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR) << "a separator before it";
    // For a missing item GetMenuState returns all bits set, which would pass for greyed here; the
    // id and text checks above are what catch that case.
    EXPECT_EQ((GetMenuState(menu, IDM_PB_RESTORE_DELETED, MF_BYCOMMAND) & MF_GRAYED) == 0, enabled);
}

// The user's choice of the item: the system command the menu sends, posted as a click is.
DialogScript& ChooseRestoreDeleted(DialogScript& script)
{
    // For books that may be changed only, since it expects the item to be enabled. The command is
    // posted, not sent, so the step ends at once and the next one can wait for the dialog that
    // opens. The same script comes back, ready for further steps.
    return script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { ExpectMenuItem(book.Handle(), true); })
        .Do([](HWND book) { PostMessageA(book, WM_SYSCOMMAND, IDM_PB_RESTORE_DELETED, 0); })
        .WaitFor(kCaption);
}

// A Ctrl+click on a line, which adds it to the lines already selected.
DialogScript& AlsoPick(DialogScript& script, int line)
{
    return script.Do([line](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_RD_LIST);
        RECT item{};
        // The rectangle is in the list's client coordinates, just what its mouse messages carry. A
        // line at 0..200 by 16..32 is clicked at (100, 24). The line has to be in view, or the
        // point falls outside the list.
        SendMessageA(list, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&item));
        LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
        PostMessageA(list, WM_LBUTTONUP, MK_CONTROL, at);
    });
}

// The position is looked up anew for each read, as deletes and restores may move entries. The
// checks are EXPECTs because ASSERT cannot be used in a function that returns a value; after a
// failed lookup the record returned means nothing.
PhoneBookRecord Stored(const std::string& book, const char* recordId)
{
    PhoneBookRecord record{};
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(book.c_str(), recordId, &position), 0) << recordId;
    EXPECT_EQ(GETPHONEBOOKENTRY(book.c_str(), position, &record, nullptr), 0) << recordId;
    return record;
}

// An entry with every byte of the record set, and names that end inside their fields, so
// that a restore shows in all 1,099 bytes.
PhoneBookRecord PatternedEntry(const char* recordId, const char* lastName, const char* firstName)
{
    PhoneBookRecord record;
    // Byte i holds (7i + 3) mod 256: 3, 10, 17 and so on, 255 at 36, then 6 at 37. As 7 is odd,
    // the values repeat only after 256 bytes, so a shifted or cleared stretch shows.
    for (size_t i = 0; i < sizeof record; ++i)
        reinterpret_cast<unsigned char*>(&record)[i] = static_cast<unsigned char>(i * 7 + 3);
    PhoneBookRecord named = Entry(recordId, lastName, firstName);
    std::memcpy(record.recordId, named.recordId, sizeof record.recordId);
    // lstrcpyA writes no further than the terminator, so the pattern stays in the rest of each
    // name field and is compared as well. The names have to fit their fields.
    lstrcpyA(record.lastName, lastName);
    lstrcpyA(record.firstName, firstName);
    lstrcpyA(record.company, "");
    // The pattern would leave arbitrary numbers here, so the phone count and the current phone get
    // consistent values.
    record.phoneCount = 1;
    record.currentPhone = 0;
    return record;
}

// The number of the first change listed, the newest.
WORD WINAPI NoteNewestChange(void* context, const PhoneBookChange* change)
{
    auto newest = static_cast<LONGLONG*>(context);
    // Zero means nothing noted yet, so the caller has to start from 0. With changes listed as 7,
    // 5, 2 the first call stores 7 and the later ones leave it.
    if (*newest == 0)
        *newest = change->number;
    return 0;
}

class RestoreDeletedTest : public PhoneBookTest {
protected:
    // Deletes through the library, without the dialog, and packs the book afterwards, so the tests
    // also show that a deletion stays listed after a pack. A failed assertion ends this helper
    // only; the test goes on.
    void DeleteEntry(const char* recordId)
    {
        DWORD position = 0;
        ASSERT_EQ(FINDPHONEBOOKENTRYNAME(BookPath().c_str(), recordId, &position), 0) << recordId;
        ASSERT_EQ(DELETEPHONEBOOKENTRY(BookPath().c_str(), position, nullptr), 0) << recordId;
        ASSERT_EQ(PACKPHONEBOOK(BookPath().c_str()), 0);
    }
};

// Adds the kind of book as a parameter. Each TEST_P body has to call UseServerBook itself for
// Book::server, before it adds entries.
class RestoreDeletedBookTest : public RestoreDeletedTest, public testing::WithParamInterface<Book> {};

}  // namespace

// Deleted with the Phone Book's Delete, listed with when and who, restored byte for byte; the
// Phone Book shows it again while the dialog stays open.
TEST_P(RestoreDeletedBookTest, anEntryDeletedInThePhoneBookIsListedAndRestoredWhole)
{
    if (GetParam() == Book::server)
        UseServerBook();
    PhoneBookRecord brown = PatternedEntry("B", "Brown", "Bea");
    AddEntries({Entry("A", "Adams"), brown, Entry("C", "Clark")});
    // Read back from the store instead of using brown itself, so that the comparison at the end
    // covers the delete and the restore alone, not what storing may do to a record.
    PhoneBookRecord before = Stored(BookPath(), "B");
    PhoneBookRecord caller = Entry("A");
    HWND phoneBook = nullptr;
    SYSTEMTIME beforeDelete{};
    SYSTEMTIME afterDelete{};
    DialogScript script;
    script.WaitFor("Phone Book")
        .Do([&](HWND window) { phoneBook = window; })
        .PickItem(IDC_PB_LIST, 1)
        .Do([&](HWND) { beforeDelete = UtcNow(); })
        .Click(IDC_PB_DELETE)
        .ExpectMessage("Phone Book", "Delete Phone Book Record (B).  Are you sure?", IDYES)
        .WaitFor("Phone Book")
        .Do([&](HWND) { afterDelete = UtcNow(); })
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A", "C"})); });
    ChooseRestoreDeleted(script)
        .Inspect([&](const DialogView& dialog) {
            EXPECT_EQ(GetWindow(dialog.Handle(), GW_OWNER), phoneBook);
            ASSERT_EQ(Entries(dialog), (Lines{"B Brown, Bea"}));
            std::vector<std::string> columns = Columns(dialog.Items(IDC_RD_LIST)[0]);
            // The minute may turn during the delete: clicked at 10:59:58 and stored at 11:00:01,
            // it is listed as 11:00, so both ends are accepted. A delete that took over a minute
            // could fall between them and fail.
            EXPECT_TRUE(columns[2] == UtcMinute(beforeDelete) || columns[2] == UtcMinute(afterDelete))
                << columns[2] << " is not the minute of the delete, " << UtcMinute(beforeDelete) << " UTC";
            EXPECT_NE(columns[3].find('@'), std::string::npos) << "who: " << columns[3];
            EXPECT_FALSE(dialog.IsEnabled(IDC_RD_RESTORE)) << "nothing selected yet";
        })
        .PickItem(IDC_RD_LIST, 0)
        .Inspect([](const DialogView& dialog) { EXPECT_TRUE(dialog.IsEnabled(IDC_RD_RESTORE)); })
        .Click(IDC_RD_RESTORE)
        .WaitUntil("the line left", [](const DialogView& dialog) { return dialog.Items(IDC_RD_LIST).empty(); })
        .Inspect([&](const DialogView& dialog) {
            EXPECT_EQ(dialog.Caption(), kCaption) << "still open";
            EXPECT_FALSE(dialog.IsEnabled(IDC_RD_RESTORE));
            // Read through the handle kept from the first step, while the restore dialog is still
            // open.
            EXPECT_EQ(DialogView(phoneBook).Items(IDC_PB_LIST), (Lines{"A", "B", "C"})) << "behind it, at once";
        })
        .Click(IDCANCEL)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A", "B", "C"})); })
        .PickItem(IDC_PB_LIST, 1)
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "B"); })
        .Click(IDCANCEL);
    // The steps capture this test's locals by reference, so those have to outlive this call. The
    // script leaves the Phone Book with Cancel, and 2 is the result expected for that.
    EXPECT_EQ(Select(script, &caller), 2);

    PhoneBookRecord after = Stored(BookPath(), "B");
    // Compares whole records, so bytes behind a text's terminator count too.
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << "all 1,099 bytes as before the delete";
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(BookPath().c_str(), &count), 0);
    EXPECT_EQ(count, 3u);
}

// Another program's delete while the Phone Book is open is listed too.
TEST_P(RestoreDeletedBookTest, anEntryAnotherProgramDeletedIsListedAndRestored)
{
    if (GetParam() == Book::server)
        UseServerBook();
    AddEntries({Entry("A", "Adams"), Entry("B", "Brown"), Entry("C", "Clark", "Cy")});
    PhoneBookRecord caller = Entry("A");
    HWND phoneBook = nullptr;
    DialogScript script;
    script.Timeout(30000)
        .WaitFor("Phone Book")
        .Do([&](HWND window) {
            phoneBook = window;
            // A failure here leaves only this step. The next step waits for the list to change
            // instead of checking it at once, since the Phone Book has to pick up the other
            // program's delete by itself.
            ASSERT_EQ(RunOtherProgram("delete-entry", BookPath(), "C"), 0u);
        })
        .WaitUntil("C gone", [](const DialogView& book) { return book.Items(IDC_PB_LIST) == Lines{"A", "B"}; });
    ChooseRestoreDeleted(script)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(Entries(dialog), (Lines{"C Clark, Cy"})); })
        .PickItem(IDC_RD_LIST, 0)
        .Click(IDC_RD_RESTORE)
        .WaitUntil("the line left", [](const DialogView& dialog) { return dialog.Items(IDC_RD_LIST).empty(); })
        .Inspect([&](const DialogView&) {
            EXPECT_EQ(DialogView(phoneBook).Items(IDC_PB_LIST), (Lines{"A", "B", "C"}));
        })
        .Click(IDCANCEL)
        .WaitFor("Phone Book")
        .Click(IDCANCEL);
    Select(script, &caller);
    // The first name is not part of the list's record ID, so it shows that the contents came back
    // as well.
    EXPECT_STREQ(Stored(BookPath(), "C").firstName, "Cy");
}

// Runs each TEST_P twice, with names ending in /FileBook and /ServerBook.
INSTANTIATE_TEST_SUITE_P(Books, RestoreDeletedBookTest, testing::Values(Book::file, Book::server),
                         [](const testing::TestParamInfo<Book>& info) { return BookName(info.param); });

// Two chosen lines, newest first: the one whose record ID another entry took since is
// refused with the store's message and stays; the other is restored.
TEST_F(RestoreDeletedTest, anEntryWhoseRecordIdIsTakenStaysListedAndTheOthersAreRestored)
{
    AddEntries({Entry("A", "Adams"), Entry("B", "Brown"), Entry("C", "Clark")});
    // The order matters: C is deleted last and so heads the list, and the new B can only be added
    // once the old one is gone.
    DeleteEntry("B");
    DeleteEntry("C");
    AddEntries({Entry("B", "Baker")});
    PhoneBookRecord caller = Entry("A");
    HWND phoneBook = nullptr;
    DialogScript script;
    script.WaitFor("Phone Book").Do([&](HWND window) { phoneBook = window; });
    ChooseRestoreDeleted(script)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(Entries(dialog), (Lines{"C Clark", "B Brown"})); })
        .PickItem(IDC_RD_LIST, 0);
    AlsoPick(script, 1)
        .Inspect([](const DialogView& dialog) {
            // Confirms that the Ctrl+click kept the first line selected; with one line chosen, the
            // steps after it would not test a mixed outcome.
            EXPECT_EQ(SendMessageA(dialog.Control(IDC_RD_LIST), LB_GETSELCOUNT, 0, 0), 2);
        })
        .Click(IDC_RD_RESTORE)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& box) {
            // rfind with position 0 can match only at the start of the text, so this is a prefix
            // test.
            EXPECT_EQ(box.MessageText().rfind(kIdTakenText, 0), 0u) << box.MessageText();
        })
        .Answer(IDOK)
        .WaitFor(kCaption)
        .Inspect([&](const DialogView& dialog) {
            EXPECT_EQ(Entries(dialog), (Lines{"B Brown"}));
            EXPECT_EQ(DialogView(phoneBook).Items(IDC_PB_LIST), (Lines{"A", "B", "C"}));
        })
        .Click(IDCANCEL)
        .WaitFor("Phone Book")
        .Click(IDCANCEL);
    Select(script, &caller);
    EXPECT_STREQ(Stored(BookPath(), "B").lastName, "Baker") << "the entry that took the ID is left as it is";
    EXPECT_STREQ(Stored(BookPath(), "C").lastName, "Clark");
    DWORD count = 0;
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(BookPath().c_str(), &count), 0);
    // A, Baker's B and C: the refused entry was not added as a fourth.
    EXPECT_EQ(count, 3u);
}

// A deletion undone since stands no more: with nothing else deleted, the list is empty.
TEST_F(RestoreDeletedTest, aBookWhoseDeletionWasUndoneShowsAnEmptyListAndNoRestore)
{
    AddEntries({Entry("A", "Adams"), Entry("B", "Brown")});
    DeleteEntry("B");
    LONGLONG deletion = 0;
    ASSERT_EQ(ENUMPHONEBOOKHISTORY(BookPath().c_str(), nullptr, 0, PHONEBOOK_HISTORY_KIND(PHONEBOOK_HISTORY_DELETED),
                                   NoteNewestChange, &deletion),
              0);
    // Takes the number of the change found above, not a position in the book.
    ASSERT_EQ(RESTOREPHONEBOOKENTRY(BookPath().c_str(), deletion, nullptr), 0);
    PhoneBookRecord caller = Entry("A");
    DialogScript script;
    ChooseRestoreDeleted(script)
        .Inspect([](const DialogView& dialog) {
            EXPECT_TRUE(dialog.Items(IDC_RD_LIST).empty());
            EXPECT_FALSE(dialog.IsEnabled(IDC_RD_RESTORE));
            EXPECT_TRUE(dialog.IsEnabled(IDCANCEL));
        })
        .Click(IDCANCEL)
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (Lines{"A", "B"})); })
        .Click(IDCANCEL);
    EXPECT_EQ(Select(script, &caller), 2);
}

// A book that may not be changed has the item greyed, and the command does nothing.
TEST_F(RestoreDeletedTest, aReadOnlyBookHasTheItemGreyed)
{
    // A's deletion leaves something to restore, so the greyed item cannot be put down to an empty
    // list. The attribute is set last, as the additions and the delete have to write to the file.
    AddEntries({Entry("A", "Adams")});
    DeleteEntry("A");
    AddEntries({Entry("B", "Brown")});
    SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_READONLY);
    PhoneBookRecord caller = Entry("B");
    DialogScript script;
    // The command is posted although the item is greyed. That bypasses the menu, so the window's
    // own handling of the command is tested too.
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { ExpectMenuItem(book.Handle(), false); })
        .Do([](HWND book) { PostMessageA(book, WM_SYSCOMMAND, IDM_PB_RESTORE_DELETED, 0); })
        // A dialog the command had opened would be active by the next step.
        .WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(GetActiveWindow(), book.Handle());
            EXPECT_EQ(FindWindowA(nullptr, kCaption), nullptr);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(Select(script, &caller), 2);
    // Windows refuses to delete a read-only file, so the attribute is taken off again. The checks
    // above are EXPECTs, so this line is reached even when they fail.
    SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(RestoreDeletedTest, f1ShowsTheDialogsOwnHelpTopic)
{
    AddEntries({Entry("A", "Adams")});
    PhoneBookRecord caller = Entry("A");
    HWND restoreDialog = nullptr;
    DialogScript script;
    ChooseRestoreDeleted(script)
        .Do([&](HWND window) { restoreDialog = window; })
        .PressKey(VK_F1)
        .WaitFor("Help")
        .Inspect([&](const DialogView& help) {
            EXPECT_EQ(help.Text(IDC_HELP_TITLE), kCaption);
            // The list's times are in UTC, and the topic has to say so.
            EXPECT_NE(help.Text(IDC_HELP_TEXT).find("UTC"), std::string::npos) << help.Text(IDC_HELP_TEXT);
            EXPECT_EQ(GetWindow(help.Handle(), GW_OWNER), restoreDialog);
        })
        .Click(IDOK)
        .WaitFor(kCaption)
        .Click(IDCANCEL)
        .WaitFor("Phone Book")
        .Click(IDCANCEL);
    EXPECT_EQ(Select(script, &caller), 2);
}

TEST(RestoreDeletedTemplate, holdsItsControlsInTabOrder)
{
    constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
    // The headings start at 9, two units inside the list's left edge at 7, plus the tab stops: 53,
    // 145 and 217. The last heading, the list and the Close button all end at 313. Close is the
    // default button, so Enter does not restore anything by accident.
    ExpectTemplates({
        {{"RESTOREDELETED",
          kCaption,
          {20, 30, 320, 150},
          {
              {-1, "Static", kLabel, "Record ID", {9, 7, 40, 8}},
              {-1, "Static", kLabel, "Name", {9 + RD_TAB_NAME, 7, 88, 8}},
              {-1, "Static", kLabel, "Deleted (UTC)", {9 + RD_TAB_WHEN, 7, 68, 8}},
              {-1, "Static", kLabel, "By", {9 + RD_TAB_WHO, 7, 96, 8}},
              {IDC_RD_LIST, "ListBox",
               LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL | WS_TABSTOP, "",
               {7, 17, 306, 104}},
              {IDC_RD_RESTORE, "Button", BS_PUSHBUTTON | WS_TABSTOP, "&Restore", {207, 129, 50, 14}},
              {IDCANCEL, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, "Close", {263, 129, 50, 14}},
          }},
         Places::given, true},
    });
}
