// The store's indexes: built when a phone book has none, and a failure to build them.
#include <sqlite3.h>

#include <cstring>

#include "browser_test_ids.h"
#include "dirstore.h"
#include "phone_book_fixture.h"

namespace {

// Drops the phone book's indexes whose names start with prefix (the store names its
// tags tag_record_id, tag_name and tag_company), with SQLite directly.
void DropIndexes(const std::string& path, const char* prefix)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no sql text and refuse DROP
    // INDEX, so they are left out.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1,
                                 &query, nullptr),
              SQLITE_OK);
    // The names are gathered first and the query is finalized before the first drop: SQLite
    // refuses to drop an index while a SELECT is still running on the same connection.
    std::vector<std::string> names;
    while (sqlite3_step(query) == SQLITE_ROW)
        names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    for (const std::string& name : names) {
        // Looking at position 0 only makes this a starts-with test: "tag_name" takes tag_name and
        // leaves tag_company.
        if (name.rfind(prefix, 0) != 0)
            continue;
        ASSERT_EQ(sqlite3_exec(db, ("DROP INDEX \"" + name + "\"").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

// Counts through the store's own calls, from 0 to 3, so the tests see the indexes as the store
// reports them.
int TagsAvailable(const std::string& path)
{
    int count = 0;
    for (WORD i = 0; i < 3; ++i)
        count += ISTAGAVAILABLE(path.c_str(), GETPHONEBOOKTAG(i)) ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(PhoneBookTest, aPhoneBookWithoutIndexesGetsThemBeforeTheListIsFilled)
{
    AddEntries({Entry("B"), Entry("A")});
    DropIndexes(BookPath(), "");
    // Without this check, finding 3 at the end would not show that the dialog built them.
    ASSERT_EQ(TagsAvailable(BookPath()), 0);

    PhoneBookRecord caller = Entry("A");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Items(IDC_PB_LIST), (std::vector<std::string>{"A", "B"})); })
        .Click(IDCANCEL);
    EXPECT_EQ(Select(script, &caller), 2);
    // The indexes stay in the book although the dialog was cancelled.
    EXPECT_EQ(TagsAvailable(BookPath()), 3);
}

TEST_F(PhoneBookTest, onePresentIndexIsEnoughAndNoneIsBuilt)
{
    AddEntries({Entry("B", "Young"), Entry("A", "Zed")});
    DropIndexes(BookPath(), "tag_name");
    DropIndexes(BookPath(), "tag_company");
    // Only tag_record_id is left.
    ASSERT_EQ(TagsAvailable(BookPath()), 1);

    PhoneBookRecord caller = Entry("A");
    DialogScript script;
    script.WaitFor("Phone Book").Click(IDCANCEL);
    EXPECT_EQ(Select(script, &caller), 2);
    EXPECT_EQ(TagsAvailable(BookPath()), 1);
}

TEST_F(PhoneBookTest, aFailedIndexBuildEndsTheDialogWithoutCopyingTheRecord)
{
    AddEntries({Entry("A")});
    DropIndexes(BookPath(), "");
    // Set last, because adding entries and dropping indexes both write to the file.
    SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_READONLY);

    PhoneBookRecord caller = Entry("HOST");
    // A marked byte in the host's area, so that clearing the record would show as well as copying
    // over it.
    caller.hostArea2[0] = 0x77;
    PhoneBookRecord before = caller;
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& box) {
            EXPECT_EQ(box.MessageText().rfind("The Phone Book file is read-only", 0), 0u) << box.MessageText();
        })
        .Answer(IDOK);
    int result = Select(script, &caller);
    // Windows does not delete a read-only file, so the attribute is taken off before the test
    // ends.
    SetFileAttributesA(BookPath().c_str(), FILE_ATTRIBUTE_NORMAL);

    // The exact failure code is left open; it must only differ from the results of OK and Dial.
    EXPECT_NE(result, 1);
    EXPECT_NE(result, 0x8001);
    EXPECT_EQ(std::memcmp(&caller, &before, sizeof caller), 0);
}
