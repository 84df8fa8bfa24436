// The guard on mass changes: import --replace and restore --at change at most a tenth of
// the book's entries, and at most 100, without --yes; above that they change nothing.
#include "pbook_fixture.h"

#include <cstring>

#include "dirstore.h"
#include "test_paths.h"

namespace {

// One table of cases drives both guarded commands, each case with files of its own. Numbered makes
// the records, Save stores them in one call, and Refusal works out the exact message expected when
// a case is stopped. Each test reads the book before and after pbook runs, so a refusal has to
// leave the file's bytes alone and a permitted run has to give exactly the expected records. The
// restore test also needs a pause between its two saves, so that the moment it goes back to lies
// between them.
class PbookMassChange : public PbookTest {
protected:
    // Entries E1..En of a company of the given name.
    static std::vector<PhoneBookRecord> Numbered(size_t count, const char* company)
    {
        // IDs and names depend on the number alone, so two lists with different companies differ
        // only in the company and meet on the same entries. A shorter list covers the first
        // entries of a longer one.
        std::vector<PhoneBookRecord> records;
        for (size_t i = 1; i <= count; ++i) {
            std::string id = "E" + std::to_string(i);
            records.push_back(MakeEntry(id.c_str(), ("Last" + std::to_string(i)).c_str(), "First", company));
        }
        return records;
    }

    static void Save(const std::string& book, const std::vector<PhoneBookRecord>& records)
    {
        // A failed ASSERT here leaves Save only; the calling test records the failure but goes on.
        ASSERT_EQ(SAVEPHONEBOOKENTRIES(book.c_str(), records.data(), static_cast<DWORD>(records.size())), DIRSTORE_OK);
    }
};

// One run of a guarded command: the size of the book, how many of its entries the command would
// change, whether --yes is given and whether it should succeed.
struct GuardCase {
    size_t bookEntries;
    size_t changes;
    bool yes;
    bool goesThrough;
};

const GuardCase kCases[] = {
    {20, 2, false, true},       // a tenth
    {20, 3, false, false},      // more than a tenth
    {20, 3, true, true},
    {5, 1, false, false},       // a tenth of 5 is no entry
    {1500, 100, false, true},   // 100 at most, though a tenth is 150
    {1500, 101, false, false},
    {1500, 101, true, true},
};

std::string Named(const char* command, const GuardCase& c)
{
    return std::string(command) + " of " + std::to_string(c.changes) + " in " + std::to_string(c.bookEntries) +
           (c.yes ? " with --yes" : "");
}

std::string Refusal(const std::string& book, const char* what, const GuardCase& c)
{
    // Whole-number division rounds down: 20 entries allow 2 and 5 allow 0. For 1500 the tenth is
    // 150, and the cap brings it to 100.
    size_t most = std::min<size_t>(c.bookEntries / 10, 100);
    return "pbook: " + book + ": this would " + what + " " + std::to_string(c.changes) + " of its " +
           std::to_string(c.bookEntries) + " entries: more than the " + std::to_string(most) +
           " that may change without --yes (a tenth of the book, at most 100); nothing changed; run again with --yes\n";
}

TEST_F(PbookMassChange, importReplaceChangesManyEntriesOnlyWithYes)
{
    int n = 0;
    for (const GuardCase& c : kCases) {
        std::string context = Named("import --replace", c);
        SCOPED_TRACE(context);
        // The running number gives each case a new book, so no entries or history carry over from
        // the case before.
        std::string book = PathOf("import" + std::to_string(++n) + ".pbk");
        std::string source = PathOf("source" + std::to_string(n) + ".pbk");
        Save(book, Numbered(c.bookEntries, "Old Co"));
        std::vector<PhoneBookRecord> incoming = Numbered(c.changes, "New Co");
        Save(source, incoming);
        std::string bytes = ReadWholeFile(book);
        std::vector<PhoneBookRecord> before = Unmarked(ReadAll(book));

        std::vector<std::string> arguments{"import", book, source, "--replace"};
        if (c.yes)
            arguments.push_back("--yes");
        PbookRun run = RunPbook(arguments);
        std::vector<PhoneBookRecord> expected = before;
        if (c.goesThrough) {
            EXPECT_EQ(run.status, 0u) << Described(run);
            EXPECT_EQ(Lines(run.out).back(), book + ": 0 added, " + std::to_string(c.changes) +
                                                 " replaced, 0 skipped, 0 changed, 0 dropped")
                << Described(run);
            // The incoming entries are E1 up to the number of changes, in the book's own order, so
            // they take the first places of the expected list. With 20 entries and 2 changes, the
            // first two get the new company and the other 18 stay as they were.
            std::copy(incoming.begin(), incoming.end(), expected.begin());
        } else {
            EXPECT_EQ(run.status, 1u) << Described(run);
            EXPECT_EQ(run.out, "") << Described(run);
            EXPECT_EQ(run.err, Refusal(book, "replace", c)) << Described(run);
            // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of both files.
            EXPECT_TRUE(ReadWholeFile(book) == bytes) << "the book's file changed";
        }
        std::string difference;
        EXPECT_TRUE(SameRecords(Unmarked(ReadAll(book)), expected, &difference)) << difference;
    }
}

TEST_F(PbookMassChange, restoreAtChangesManyEntriesOnlyWithYes)
{
    int n = 0;
    for (const GuardCase& c : kCases) {
        std::string context = Named("restore --at", c);
        SCOPED_TRACE(context);
        std::string book = PathOf("restore" + std::to_string(++n) + ".pbk");
        Save(book, Numbered(c.bookEntries, "Old Co"));
        std::vector<PhoneBookRecord> then = Unmarked(ReadAll(book));
        // The front of the history is the newest change, so this is the moment at which the first
        // save was complete.
        std::string at = At(History(book).front().when);
        // Without this wait the second save could fall on the same moment, and the state at that
        // moment would then include the very changes to be undone.
        WaitPastNewestChange(book);
        // Only the first entries are saved again; the others stay in the book. That is why the
        // summary counts the changes against the full number of entries.
        Save(book, Numbered(c.changes, "New Co"));
        std::string bytes = ReadWholeFile(book);
        std::vector<PhoneBookRecord> before = Unmarked(ReadAll(book));

        std::vector<std::string> arguments{"restore", book, "--at", at};
        if (c.yes)
            arguments.push_back("--yes");
        PbookRun run = RunPbook(arguments);
        if (c.goesThrough) {
            EXPECT_EQ(run.status, 0u) << Described(run);
            EXPECT_EQ(run.out, book + ": restored as it was at " + at + " UTC: " + std::to_string(c.changes) +
                                   " of its " + std::to_string(c.bookEntries) + " entries changed\n")
                << Described(run);
        } else {
            EXPECT_EQ(run.status, 1u) << Described(run);
            EXPECT_EQ(run.err, Refusal(book, "change", c)) << Described(run);
            EXPECT_TRUE(ReadWholeFile(book) == bytes) << "the book's file changed";
        }
        std::string difference;
        // A restore that goes through must give back the records of the first save; a refused one
        // must leave those of the second.
        EXPECT_TRUE(SameRecords(Unmarked(ReadAll(book)), c.goesThrough ? then : before, &difference)) << difference;
    }
}

}  // namespace
