// pbook check and pack: a clean book, records the library could not rely on, books that
// cannot be read, and entries marked deleted.
#include "pbook_fixture.h"

#include <windows.h>

#include <cstring>

#include "dirstore.h"
#include "test_paths.h"

namespace {

class PbookCheck : public PbookTest {};

TEST_F(PbookCheck, aCleanBookHasNoProblemsAndStatus0)
{
    // The edges of what is allowed: TWO has no phones at all, and FULL has 8, the most a record
    // holds.
    AddEntries(Book(), {MakeEntry("ONE", "One", "", ""), MakeEntry("TWO", "Two", "", "", {}),
                        MakeEntry("FULL", "Full", "", "", std::vector<TestPhone>(8, {"555-0100", 200, "Home"}))});
    PbookRun run = RunPbook({"check", Book()});
    EXPECT_EQ(run.status, 0u) << Described(run);
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{Book() + ": 3 entries, no problems"}) << Described(run);
    EXPECT_EQ(run.err, "");
}

TEST_F(PbookCheck, listsEachProblemOfEachRecordWithStatus1)
{
    PhoneBookRecord first = MakeEntry("BAD", "Bad", "", "", {{"555-0100", 0, "Work"}, {"555-0101", 55, "Home"}});
    // Fills the field to its last byte, so no terminator is left.
    std::memset(first.lastName, 'X', sizeof first.lastName);
    // Counted from 0, so the report calls it phone 6, and the record has only 2.
    first.currentPhone = 5;
    first.baudRate = 1234;
    first.parity = 7;
    first.dataBits = 6;
    first.stopBits = 1;
    first.flowControl = 3;
    std::memset(first.protocolName, 'P', sizeof first.protocolName);
    PhoneBookRecord second = MakeEntry("", "Many", "", "");
    // Copies exactly as many bytes as the field holds, which leaves the terminator out. The check
    // must still print the ID without running on into the next field.
    std::memcpy(second.recordId, "ABCDEFGHI", sizeof second.recordId);
    // One more than the 8 slots. The check reports the count and goes on to look at the slots that
    // exist, which is how the location of phone 8 is still found.
    second.phoneCount = 9;
    std::memset(second.phones[7].location, 'L', sizeof second.phones[7].location);
    AddEntries(Book(), {MakeEntry("GOOD", "Good", "", ""), first, second});

    PbookRun run = RunPbook({"check", Book()});
    EXPECT_EQ(run.status, 1u) << Described(run);
    // Entries are numbered from 1 in book order and the good first entry has no line. One problem
    // does not stop the search: entry 2 gives 9 lines and entry 3 gives 3, which make the 12 of
    // the summary.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "entry 2\tBAD\tlast name has no terminator",
                                  "entry 2\tBAD\tcurrent phone 6 is not one of its 2 phones",
                                  "entry 2\tBAD\tphone 2 has the unknown type code 55",
                                  "entry 2\tBAD\tbaud rate 1234 is not a value of its table",
                                  "entry 2\tBAD\tdata bits 6 is not a value of its table",
                                  "entry 2\tBAD\tparity 7 is not a value of its table",
                                  "entry 2\tBAD\tstop bits 1 is not a value of its table",
                                  "entry 2\tBAD\tflow control 3 is not a value of its table",
                                  "entry 2\tBAD\tprotocol name has no terminator",
                                  "entry 3\tABCDEFGHI\trecord ID has no terminator",
                                  "entry 3\tABCDEFGHI\tphone count 9 is more than 8",
                                  "entry 3\tABCDEFGHI\tphone 8 location has no terminator",
                                  Book() + ": 3 entries, 12 problems",
                              }))
        << Described(run);
}

TEST_F(PbookCheck, aRecordDamagedInTheFileIsAProblemWithStatus1)
{
    PhoneBookRecord damaged = MakeEntry("HURT", "Hurt", "", "");
    lstrcpyA(damaged.comments, "a comment that only this entry has");
    AddEntries(Book(), {MakeEntry("ONE", "One", "", ""), damaged, MakeEntry("TWO", "Two", "", "")});
    std::string bytes = ReadWholeFile(Book());
    // Changes one letter in each copy of the text the file holds and leaves the file's length
    // alone. The changed copy no longer matches, so searching again from the same place moves on
    // and the loop ends.
    for (size_t at = bytes.find("only this entry"); at != std::string::npos; at = bytes.find("only this entry", at))
        bytes[at] = 'O';
    WriteWholeFile(Book(), bytes);

    PbookRun run = RunPbook({"check", Book()});
    EXPECT_EQ(run.status, 1u) << Described(run);
    // The damage is told twice, once for the book as a whole and once for the entry. The other two
    // entries still read without a problem, and the damaged one is still named by its ID.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "book\t\tthe store's check of the whole book failed: The Phone Book file is damaged",
                                  "entry 2\tHURT\tcannot be read: The Phone Book file is damaged",
                                  Book() + ": 3 entries, 2 problems",
                              }))
        << Described(run);
}

TEST_F(PbookCheck, aBookThatCannotBeReadHasStatus2)
{
    struct Case {
        const char* name;
        const char* error;  // on standard error
    };
    const Case cases[] = {
        {"binary.pbk", "Invalid Phone Book"},
        {"folder.pbk", "is a folder, not a file"},
        {"missing.pbk", "no such file"},
    };
    // A fixed pattern of bytes, (i * 7 + 3) modulo 256, so that the file is the same junk on each
    // run.
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7 + 3);
    WriteWholeFile(PathOf("binary.pbk"), binary);
    CreateDirectoryA(PathOf("folder.pbk").c_str(), nullptr);
    for (const Case& test : cases) {
        PbookRun run = RunPbook({"check", PathOf(test.name)});
        // Status 2 means that the book could not be read at all, as against 1 for a book that was
        // read and has problems. Nothing goes to standard output then, not even a summary.
        EXPECT_EQ(run.status, 2u) << test.name << "\n" << Described(run);
        EXPECT_EQ(run.out, "") << test.name;
        EXPECT_NE(run.err.find(PathOf(test.name) + ": " + test.error), std::string::npos)
            << test.name << "\n" << Described(run);
    }
    // Checking must leave the disk as it was. The missing book matters because the store makes an
    // empty book when it is asked to count the entries of one that does not exist.
    EXPECT_EQ(ReadWholeFile(PathOf("binary.pbk")), binary) << "the file was written";
    EXPECT_EQ(GetFileAttributesA(PathOf("missing.pbk").c_str()), INVALID_FILE_ATTRIBUTES) << "a book was made";
}

TEST_F(PbookCheck, packRemovesTheEntriesMarkedDeleted)
{
    AddEntries(Book(), {MakeEntry("ONE", "One", "", ""), MakeEntry("TWO", "Two", "", ""), MakeEntry("SIX", "Six", "", "")});
    DWORD count = 0;
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(Book().c_str(), &count), DIRSTORE_OK);
    // Deleting only marks the entry. It stays in the file until pack removes it, and that is what
    // the check reports next.
    ASSERT_EQ(DELETEPHONEBOOKENTRY(Book().c_str(), 2, nullptr), DIRSTORE_OK);

    PbookRun check = RunPbook({"check", Book()});
    // A marked entry is not a problem, so the status stays 0, and the count of 2 leaves it out.
    EXPECT_EQ(check.status, 0u) << Described(check);
    EXPECT_EQ(Lines(check.out),
              std::vector<std::string>{Book() + ": 2 entries, no problems; 1 marked deleted, which pack removes"})
        << Described(check);
    PbookRun list = RunPbook({"list", Book()});
    EXPECT_EQ(Lines(list.out).size(), 2u) << "a deleted entry is not listed\n" << Described(list);

    PbookRun pack = RunPbook({"pack", Book()});
    EXPECT_EQ(pack.status, 0u) << Described(pack);
    EXPECT_EQ(Lines(pack.out), std::vector<std::string>{Book() + ": 1 deleted entry removed, 2 left"}) << Described(pack);
    // Asks the store itself, so the result does not rest on what pack printed.
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(Book().c_str(), &count), DIRSTORE_OK);
    EXPECT_EQ(count, 2u);
}

TEST_F(PbookCheck, packOnAReadOnlyBookFailsWithStatus1AndChangesNothing)
{
    AddEntries(Book(), {MakeEntry("ONE", "One", "", ""), MakeEntry("TWO", "Two", "", "")});
    DWORD count = 0;
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(Book().c_str(), &count), DIRSTORE_OK);
    // The deletion comes before the read-only attribute because it has to write to the book. It
    // also gives pack something to remove, so that the refusal is a real one.
    ASSERT_EQ(DELETEPHONEBOOKENTRY(Book().c_str(), 1, nullptr), DIRSTORE_OK);
    // Taken after the deletion, so the comparison at the end shows that the marked entry is still
    // there.
    std::string before = ReadWholeFile(Book());
    SetFileAttributesA(Book().c_str(), FILE_ATTRIBUTE_READONLY);

    PbookRun run = RunPbook({"pack", Book()});
    EXPECT_EQ(run.status, 1u) << Described(run);
    EXPECT_NE(run.err.find("read-only"), std::string::npos) << Described(run);
    EXPECT_EQ(ReadWholeFile(Book()), before);
}

}  // namespace
