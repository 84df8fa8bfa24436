// pbook history and restore on a server book (the test server scripts/test starts): the same
// commands, the role and address as who; a role that may only read sees the history and
// cannot restore.
#include "pbook_fixture.h"

#include <cstring>

#include "dirstore.h"
#include "server_book.h"

namespace {

// Runs pbook's history and restore on a book kept on the test server, and compares what they print
// and leave behind with the book read directly. SetUp gives each test the same start: two entries
// added, then SMITH changed, which makes three stored changes with the change newest and listed
// first. then_ holds the records from before that change, which is what restoring SMITH must bring
// back. The second test first takes away the role's own write rights, so the same commands must be
// refused.
class PbookServerBook : public PbookTest {
protected:
    void SetUp() override
    {
        book_ = MakeServerBook(PathOf("office.pbk"));
        ASSERT_FALSE(book_.empty());
        AddEntries(book_, {MakeEntry("SMITH", "Smith", "John", "Acme"), MakeEntry("JONES", "Jones", "Ann", "")});
        then_ = Unmarked(ReadAll(book_));
        // Puts SMITH's change at a later moment than the two adds, so that a moment just before
        // the change still finds both entries in the book.
        WaitPastNewestChange(book_);
        PhoneBookRecord changed = MakeEntry("SMITH", "Smith", "John", "Other Co");
        ASSERT_EQ(SAVEPHONEBOOKENTRY(book_.c_str(), "SMITH", &changed, 0), DIRSTORE_OK);
    }

    // The role the test server's connection logs in as (its Uid).
    static std::string Role()
    {
        // Cuts out the text between Uid= and the next semicolon: in "Uid=ann;Port=1" the value
        // starts at 4 and the semicolon is at 7, so 7 - 0 - 4 takes 3 characters. With no
        // semicolon after it the count is huge and substr stops at the end of the string.
        std::string server = TestServer();
        size_t at = server.find("Uid=");
        return at == std::string::npos ? "" : server.substr(at + 4, server.find(';', at) - at - 4);
    }

    std::string book_;
    std::vector<PhoneBookRecord> then_;  // before SMITH's change
};

TEST_F(PbookServerBook, historyAndRestoreWorkOnAServerBookAsOnAFile)
{
    std::vector<StoredChange> stored = History(book_);
    ASSERT_EQ(stored.size(), 3u);
    PbookRun history = RunPbook({"history", book_});
    EXPECT_EQ(history.status, 0u) << Described(history);
    std::vector<std::string> lines = Lines(history.out);
    ASSERT_EQ(lines.size(), 3u) << Described(history);
    EXPECT_EQ(lines[0], At(stored[0].when) + "\t" + stored[0].who + "\tchanged\tSMITH\tSmith\tJohn");
    EXPECT_EQ(stored[0].who.rfind(Role() + "@", 0), 0u) << "who: " << stored[0].who;

    PbookRun entry = RunPbook({"restore", book_, "SMITH"});
    EXPECT_EQ(entry.status, 0u) << Described(entry);
    std::string difference;
    EXPECT_TRUE(SameRecords(Unmarked(ReadAll(book_)), then_, &difference)) << difference;

    // The whole book back to after the change: the restore above undone, one entry of two.
    std::vector<StoredChange> now = History(book_);
    // now[0] is the restore just made, as the newest change comes first; one less than its moment
    // falls between SMITH's change and that restore.
    PbookRun book = RunPbook({"restore", book_, "--at", At(now[0].when - 1), "--yes"});
    EXPECT_EQ(book.status, 0u) << Described(book);
    std::vector<PhoneBookRecord> changed = Unmarked(ReadAll(book_));
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_STREQ(changed[0].company, "Other Co");
    EXPECT_TRUE(SameBytes(changed[1], then_[1]));
}

TEST_F(PbookServerBook, aRoleThatMayOnlyReadSeesTheHistoryButCannotRestore)
{
    std::string connection = LinkConnection(book_);
    // Takes everything after ";Schema=", so it gives a bare schema name only while that key is the
    // last one in the connection.
    std::string schema = connection.substr(connection.find(";Schema=") + std::strlen(";Schema="));
    ASSERT_EQ(RunOnServer(book_, "REVOKE INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schema + " FROM CURRENT_USER"),
              "");
    std::vector<ReadEntry> before = ReadAll(book_);
    LONGLONG changeWhen = History(book_).front().when;

    PbookRun history = RunPbook({"history", book_});
    EXPECT_EQ(history.status, 0u) << Described(history);
    EXPECT_EQ(Lines(history.out).size(), 3u) << Described(history);

    // The whole-book restore is given without --yes, yet it must end in the same refusal with
    // nothing on standard output.
    for (std::vector<std::string> arguments : {std::vector<std::string>{"restore", book_, "SMITH"},
                                               {"restore", book_, "--at", At(changeWhen - 1)},
                                               {"history", book_, "--keep-days", "7"}}) {
        SCOPED_TRACE(arguments[0] + " " + arguments[2]);
        PbookRun run = RunPbook(arguments);
        EXPECT_EQ(run.status, 1u) << Described(run);
        EXPECT_NE(run.err.find("read-only"), std::string::npos) << Described(run);
        EXPECT_EQ(run.out, "") << Described(run);
    }
    std::string difference;
    EXPECT_TRUE(SameRecords(Unmarked(ReadAll(book_)), Unmarked(before), &difference)) << difference;
    EXPECT_EQ(History(book_).size(), 3u) << "a refused restore was kept as a change";
}

}  // namespace
