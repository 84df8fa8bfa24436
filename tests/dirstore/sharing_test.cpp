// Two programs on one phone book: a position this program read before the other one's
// change is never used, and a newer program's format is never written by this one.
#include <gtest/gtest.h>

#include <cstring>

#include "other_program.h"
#include "file/file_store.h"
#include "store_fixtures.h"
#include "test_paths.h"

using Ids_ = std::vector<std::string>;

namespace {

// Entries are added in this order, so A to D stand at physical positions 1 to 4. The tests count
// on it: with A removed by the other program, C moves from 3 to 2 and D takes over position 3.
std::string MakeBook(const char* name = "book.pbk")
{
    std::string path = BookPath(name);
    AddAll(path, {Entry("A"), Entry("B"), Entry("C"), Entry("D")});
    return path;
}

// Besides giving the position, this reads the book, and that is what makes positions usable again
// after another program's change.
DWORD Find(const std::string& path, const char* id)
{
    DWORD position = 0;
    EXPECT_EQ(FINDPHONEBOOKENTRYNAME(path.c_str(), id, &position), DIRSTORE_OK) << id;
    return position;
}

// One call that takes a position, run by the stale-position tests. It is a plain function pointer,
// so the lambdas in the table cannot capture, which is why the records they use are at namespace
// scope.
struct StaleCall {
    const char* name;
    WORD (*call)(const std::string& path, DWORD position);
};

PhoneBookRecord changedC = Entry("C", "Changed");
PhoneBookRecord readBack;

const StaleCall kStaleCalls[] = {
    {"SETPHONEBOOKENTRY",
     [](const std::string& path, DWORD position) {
         return SETPHONEBOOKENTRY(path.c_str(), position, &changedC, -1, nullptr);
     }},
    {"DELETEPHONEBOOKENTRY",
     [](const std::string& path, DWORD position) { return DELETEPHONEBOOKENTRY(path.c_str(), position, nullptr); }},
    {"GETPHONEBOOKENTRY",
     [](const std::string& path, DWORD position) {
         return GETPHONEBOOKENTRY(path.c_str(), position, &readBack, nullptr);
     }},
};

class DirstoreSharing : public OnEachStore {};

}  // namespace

ON_EACH_STORE(DirstoreSharing);

TEST_P(DirstoreSharing, aPositionReadBeforeAnotherProgramsChangeIsRefusedUntilTheBookIsReadAgain)
{
    for (const StaleCall& c : kStaleCalls) {
        SCOPED_TRACE(c.name);
        // Each case gets its own book, since the last call of a case may change or delete the
        // entry it names.
        std::string path = MakeBook((std::string(c.name) + ".pbk").c_str());
        DWORD position = Find(path, "C");
        ASSERT_EQ(position, 3u);
        ASSERT_EQ(RunOtherProgram("delete-first", path), 0u);

        // Position 3 now holds D: the stale call does nothing, whatever it is.
        memset(&readBack, 0x5A, sizeof readBack);
        EXPECT_EQ(c.call(path, position), DIRSTORE_CHANGED_ELSEWHERE);
        EXPECT_EQ(readBack.recordId[0], 0x5A) << "the record buffer was written";
        // Being refused must not count as having read the book. If it did, a simple retry with
        // position 3 would reach D instead of C.
        EXPECT_EQ(c.call(path, position), DIRSTORE_CHANGED_ELSEWHERE) << "refused again until the book is read";
        // This listing reads the book again, so position 3 is accepted just below and now means D.
        EXPECT_EQ(Ids(path, nullptr), (Ids_{"B", "C", "D"}));
        PhoneBookRecord d;
        ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 3, &d, nullptr), DIRSTORE_OK);
        PhoneBookRecord original = Entry("D");
        EXPECT_EQ(memcmp(&d, &original, sizeof d), 0) << "D was changed";

        // Found again, the entry is where the store says.
        position = Find(path, "C");
        EXPECT_EQ(position, 2u);
        EXPECT_EQ(c.call(path, position), DIRSTORE_OK);
    }
}

// A host with a personal and an office book: what it saw of one is kept while it uses the
// other, so a position in the first stays stale after another program's change.
TEST_P(DirstoreSharing, aPositionStaysStaleAfterAnotherBookWasUsedInBetween)
{
    for (const StaleCall& c : kStaleCalls) {
        SCOPED_TRACE(c.name);
        std::string x = MakeBook((std::string(c.name) + "-x.pbk").c_str());
        std::string y = MakeBook((std::string(c.name) + "-y.pbk").c_str());
        ASSERT_EQ(Find(x, "C"), 3u);
        DWORD count = 0;
        // Using the second book makes the store turn away from the first. If it forgot the state
        // in which it saw x, position 3 would be taken as fresh after the other program's change
        // and would hit D.
        ASSERT_EQ(GETNUMPHONEBOOKENTRIES(y.c_str(), &count), DIRSTORE_OK);
        ASSERT_EQ(RunOtherProgram("delete-first", x), 0u);

        memset(&readBack, 0x5A, sizeof readBack);
        EXPECT_EQ(c.call(x, 3), DIRSTORE_CHANGED_ELSEWHERE);
        EXPECT_EQ(readBack.recordId[0], 0x5A) << "the record buffer was written";
        EXPECT_EQ(Ids(x, nullptr), (Ids_{"B", "C", "D"}));
        PhoneBookRecord d;
        ASSERT_EQ(GETPHONEBOOKENTRY(x.c_str(), 3, &d, nullptr), DIRSTORE_OK);
        PhoneBookRecord original = Entry("D");
        EXPECT_EQ(memcmp(&d, &original, sizeof d), 0) << "D was changed";
    }
}

TEST_P(DirstoreSharing, thisProgramsOwnChangesAndACountKeepPositionsValid)
{
    std::string path = MakeBook();
    DWORD position = Find(path, "C");
    PhoneBookRecord e = Entry("E");
    // E goes in after D, so C keeps position 3 and the position found before the add can still be
    // used.
    ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &e), DIRSTORE_OK);
    EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), position, &changedC, -1, nullptr), DIRSTORE_OK);

    ASSERT_EQ(RunOtherProgram("add", path, "F"), 0u);
    DWORD count = 0;
    // The count takes in the other program's add. F was not looked up: position 6 follows from the
    // count alone, and the delete below is accepted there.
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 6, nullptr), DIRSTORE_OK);
    EXPECT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_OK);
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"A", "B", "C", "D", "E"}));
    PhoneBookRecord c;
    ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 3, &c, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(c.lastName, "Changed");
}

// A sync client, a backup tool or Explorer may take the book soon after any call, and at
// once after RELEASEPHONEBOOK.
TEST(DirstoreFileSharing, anotherProgramMayTakeTheBookSoonAfterACallAndAtOnceAfterItIsReleased)
{
    std::string path = MakeBook("taken.pbk");
    for (const char* action : {"open-read-shared", "rename", "replace", "delete"}) {
        SCOPED_TRACE(action);
        // Each add makes the store use the book again just before the other program wants it. The
        // first attempt then depends on the idle store letting go by itself, the second on
        // RELEASEPHONEBOOK.
        AddAll(path, {Entry("E")});
        EXPECT_EQ(RunOtherProgram(action, path, "soon"), 0u) << "the idle store kept the book";
        AddAll(path, {Entry("F")});
        ASSERT_EQ(RELEASEPHONEBOOK(path.c_str()), DIRSTORE_OK);
        EXPECT_EQ(RunOtherProgram(action, path, "now"), 0u) << "the released book was still held";
    }
}

// The connection closes; what this program saw of the book stays.
TEST(DirstoreFileSharing, positionsSurviveTheBookBeingReleasedWhileNoOneChangesIt)
{
    std::string path = MakeBook("released.pbk");
    ASSERT_EQ(Find(path, "C"), 3u);
    ASSERT_EQ(RELEASEPHONEBOOK(path.c_str()), DIRSTORE_OK);
    ASSERT_EQ(RunOtherProgram("rename", path, "now"), 0u);
    EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), 3, &changedC, -1, nullptr), DIRSTORE_OK);

    ASSERT_EQ(RELEASEPHONEBOOK(path.c_str()), DIRSTORE_OK);
    // The store has no connection open while this change is made, so it can notice it only by
    // comparing the reopened book with what it remembers.
    ASSERT_EQ(RunOtherProgram("delete-first", path), 0u);
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 3, nullptr), DIRSTORE_CHANGED_ELSEWHERE);
    EXPECT_EQ(Find(path, "C"), 2u);
    EXPECT_EQ(RunOtherProgram("replace", path, "soon"), 0u);
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 2, nullptr), DIRSTORE_CHANGED_ELSEWHERE)
        << "a file put in the book's place is another book";
}

// SQLite keeps the change counter the store's revisions come from only outside WAL mode.
TEST(DirstoreFileSharing, aBookAnotherProgramPutInWalModeStillTellsItsChanges)
{
    std::string path = MakeBook("wal.pbk");
    ASSERT_EQ(RELEASEPHONEBOOK(path.c_str()), DIRSTORE_OK);
    {
        // The inner scope closes this connection before the store opens the book. WAL mode is
        // recorded in the database file, so it stays in force after that.
        RawDatabase other(path);
        other.Execute("PRAGMA journal_mode = WAL");
    }
    ASSERT_EQ(Find(path, "C"), 3u);
    ASSERT_EQ(RELEASEPHONEBOOK(path.c_str()), DIRSTORE_OK);
    ASSERT_EQ(RunOtherProgram("delete-first", path), 0u);
    EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), 3, &changedC, -1, nullptr), DIRSTORE_CHANGED_ELSEWHERE);
    EXPECT_EQ(Ids(path, nullptr), (Ids_{"B", "C", "D"}));
}

TEST(DirstoreFileSharing, aBookMadeNewerByAnotherProgramIsReadButNeverWrittenFromThenOn)
{
    std::string path = MakeBook();
    ASSERT_TRUE(ISOURPHONEBOOK(path.c_str()));
    {
        RawDatabase other(path);
        // One above the store's own format version, so the book stays too new for this program
        // when that constant is raised.
        other.Execute("PRAGMA user_version = " + std::to_string(dirstore::kFormatVersion + 1));
    }
    // Taken after the raw connection has closed, so the changed version number is part of the
    // bytes compared at the end.
    std::string before = ReadWholeFile(path);

    EXPECT_FALSE(ISOURPHONEBOOK(path.c_str()));
    PhoneBookRecord e = Entry("E");
    EXPECT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &e), DIRSTORE_NEWER_VERSION);
    EXPECT_EQ(SAVEPHONEBOOKENTRY(path.c_str(), e.recordId, &e, 0), DIRSTORE_NEWER_VERSION);
    EXPECT_EQ(PACKPHONEBOOK(path.c_str()), DIRSTORE_NEWER_VERSION);
    // Reading is still allowed. It also brings this program up to date with the book, so the two
    // refusals by position that follow cannot be put down to a stale position.
    EXPECT_EQ(Ids(path, GETPHONEBOOKTAG(0)), (Ids_{"A", "B", "C", "D"}));
    EXPECT_EQ(SETPHONEBOOKENTRY(path.c_str(), 1, &e, -1, nullptr), DIRSTORE_NEWER_VERSION);
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path.c_str(), 1, nullptr), DIRSTORE_NEWER_VERSION);
    EXPECT_TRUE(ReadWholeFile(path) == before) << "the newer book was written";
}
