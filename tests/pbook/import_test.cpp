// pbook import from other phone books: added, skipped and replaced entries, the summary,
// and an import that fails leaving the book as it was.
#include "pbook_fixture.h"

#include <windows.h>

#include "test_paths.h"

namespace {

// Each test imports one or more files into a book that already holds SMITH and JONES, then checks
// pbook's line for each entry, its closing summary and the book read back. The entries SetUp saves
// decide the outcomes: incoming ones clash with them by record ID, or by name and first number.
// Sources are phone books made with AddEntries or files written as text or bytes. The failure
// tests keep the book's bytes from before the run and compare them afterwards, which shows a
// partial import as well as a complete one.
class PbookImport : public PbookTest {
protected:
    void SetUp() override
    {
        AddEntries(Book(), {MakeEntry("SMITH", "Smith", "John", "", {{"555-0134", 0, "Work"}}),
                            MakeEntry("JONES", "Jones", "Ann", "", {{"555-0199", 0, "Work"}})});
    }

    std::vector<std::string> Ids(const std::string& book)
    {
        // The IDs stay in the order in which Entries gives them, so a comparison also catches a
        // moved or doubled entry.
        std::vector<std::string> ids;
        for (const PhoneBookRecord& entry : Entries(book))
            ids.push_back(entry.recordId);
        return ids;
    }
};

TEST_F(PbookImport, addsNewEntriesAndSkipsThoseWithATakenRecordIdOrTheSameNameAndNumber)
{
    std::string other = PathOf("other.pbk");
    // Each entry tests one rule. SMITH has a taken ID, though its first name and number differ.
    // JSMITH2 has a free ID but matches SMITH by name, letter case ignored, and by first number,
    // while its company and number label play no part. NEW1 shares that number under another name,
    // which is not enough to skip it.
    AddEntries(other, {MakeEntry("SMITH", "Smith", "Jane", "", {{"555-0777", 0, "Work"}}),
                       MakeEntry("JSMITH2", "smith", "JOHN", "Other Co", {{"555-0134", 0, "Home"}}),
                       MakeEntry("NEW1", "New", "Person", "", {{"555-0134", 0, "Work"}})});
    PbookRun run = RunPbook({"import", Book(), other});
    EXPECT_EQ(run.status, 0u) << Described(run);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "skipped\tSMITH\t" + other + " entry 1\tthe record ID is taken",
                                  "skipped\tJSMITH2\t" + other + " entry 2\tsame name and first number as SMITH",
                                  "added\tNEW1\t" + other + " entry 3",
                                  Book() + ": 1 added, 0 replaced, 2 skipped, 0 changed, 0 dropped",
                              }))
        << Described(run);
    EXPECT_EQ(Ids(Book()), (std::vector<std::string>{"SMITH", "JONES", "NEW1"}));
    // The skipped entry was a Jane, so John shows that nothing of it reached the book.
    EXPECT_STREQ(Entries(Book())[0].firstName, "John");

    // A second run of the same import adds nothing: NEW1 now has a taken record ID too, which
    // makes three skipped.
    PbookRun again = RunPbook({"import", Book(), other});
    EXPECT_EQ(again.status, 0u) << Described(again);
    EXPECT_EQ(Lines(again.out).back(), Book() + ": 0 added, 0 replaced, 3 skipped, 0 changed, 0 dropped") << Described(again);
    EXPECT_EQ(Ids(Book()).size(), 3u);
}

TEST_F(PbookImport, replaceOverwritesTheEntryFoundAndKeepsItsRecordId)
{
    std::string other = PathOf("other.pbk");
    AddEntries(other, {MakeEntry("JSMITH2", "smith", "JOHN", "New Co", {{"555-0134", 0, "Home"}}),
                       MakeEntry("JONES", "Jones", "Ann", "Updated", {{"555-0100", 0, "Work"}}),
                       MakeEntry("NEW1", "New", "Person", "", {{"555-0001", 0, "Work"}})});
    // Replacing two entries of a book of two is more than a tenth of it, so without --yes the
    // import would be refused.
    PbookRun run = RunPbook({"import", Book(), other, "--replace", "--yes"});
    EXPECT_EQ(run.status, 0u) << Described(run);
    // Entry 1 matches SMITH by name and number, not by ID, so it gets two lines and counts both as
    // replaced and as changed. JONES matches by its own ID and gets one line. That makes 1 added,
    // 2 replaced and 1 changed out of three entries.
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "replaced\tSMITH\t" + other + " entry 1",
                  "changed\tSMITH\t" + other + " entry 1\tsaved under the record ID 'SMITH' of the entry it replaces",
                  "replaced\tJONES\t" + other + " entry 2",
                  "added\tNEW1\t" + other + " entry 3",
                  Book() + ": 1 added, 2 replaced, 0 skipped, 1 changed, 0 dropped",
              }))
        << Described(run);
    std::vector<PhoneBookRecord> entries = Entries(Book());
    ASSERT_EQ(entries.size(), 3u);
    // Replaced entries keep their places as well: SMITH stays first, JONES second, and the new
    // entry follows them.
    EXPECT_STREQ(entries[0].recordId, "SMITH");
    EXPECT_STREQ(entries[0].company, "New Co");
    EXPECT_STREQ(entries[1].company, "Updated");
    EXPECT_STREQ(entries[2].recordId, "NEW1");
}

TEST_F(PbookImport, entriesOfSeveralFilesAreComparedWithEachOtherToo)
{
    std::string first = PathOf("first.pbk");
    std::string second = PathOf("second.pbk");
    AddEntries(first, {MakeEntry("NEW1", "New", "One", "", {{"555-0001", 0, "Work"}})});
    // The name and number differ from those in the first file, so the record ID alone can cause
    // the skip. That ID is not in the book before this run, so the clash is with an entry the same
    // import has just taken in.
    AddEntries(second, {MakeEntry("NEW1", "New", "Other", "", {{"555-0002", 0, "Work"}})});
    PbookRun run = RunPbook({"import", Book(), first, second});
    EXPECT_EQ(run.status, 0u) << Described(run);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "added\tNEW1\t" + first + " entry 1",
                                  "skipped\tNEW1\t" + second + " entry 1\tthe record ID is taken",
                                  Book() + ": 1 added, 0 replaced, 1 skipped, 0 changed, 0 dropped",
                              }))
        << Described(run);
    EXPECT_EQ(Ids(Book()), (std::vector<std::string>{"SMITH", "JONES", "NEW1"}));
}

TEST_F(PbookImport, aFileThatCannotBeReadImportsNothingWithStatus2)
{
    std::string good = PathOf("good.pbk");
    AddEntries(good, {MakeEntry("NEW1", "New", "One", "")});
    std::string before = ReadWholeFile(Book());
    std::string binary(3000, '\x5A');
    WriteWholeFile(PathOf("binary.dat"), binary);
    struct Case {
        const char* name;
        const char* error;
    };
    for (const Case& test : {Case{"missing.pbk", "no such file"}, Case{"binary.dat", "neither a phone book nor a CSV or vCard file of contacts"}}) {
        // The good file comes first, so its entry has to be held back when the later file turns
        // out to be unusable.
        PbookRun run = RunPbook({"import", Book(), good, PathOf(test.name)});
        EXPECT_EQ(run.status, 2u) << test.name << "\n" << Described(run);
        // Not even the good file's "added" line may appear, as nothing was added.
        EXPECT_EQ(run.out, "") << test.name;
        EXPECT_NE(run.err.find(PathOf(test.name) + ": " + test.error), std::string::npos)
            << test.name << "\n" << Described(run);
        EXPECT_NE(run.err.find(Book() + ": nothing was imported; the book is as it was"), std::string::npos)
            << test.name << "\n" << Described(run);
        EXPECT_EQ(ReadWholeFile(Book()), before) << test.name;
    }
    // Import makes a new book when its first name is not taken yet; a source that does not exist
    // must not be made in the same way.
    EXPECT_EQ(GetFileAttributesA(PathOf("missing.pbk").c_str()), INVALID_FILE_ATTRIBUTES) << "a book was made";
    EXPECT_EQ(ReadWholeFile(PathOf("binary.dat")), binary) << "the file was written";
}

TEST_F(PbookImport, aBookThatCannotBeChangedImportsNothingWithStatus1)
{
    std::string other = PathOf("other.pbk");
    AddEntries(other, {MakeEntry("NEW1", "New", "One", ""), MakeEntry("NEW2", "New", "Two", "")});
    std::string before = ReadWholeFile(Book());
    // The attribute still lets the book be read but refuses writing to it. The status is 1 here,
    // against 2 for a source that cannot be read.
    SetFileAttributesA(Book().c_str(), FILE_ATTRIBUTE_READONLY);
    PbookRun run = RunPbook({"import", Book(), other});
    EXPECT_EQ(run.status, 1u) << Described(run);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("read-only"), std::string::npos) << Described(run);
    EXPECT_NE(run.err.find("nothing was imported; the book is as it was"), std::string::npos) << Described(run);
    EXPECT_EQ(ReadWholeFile(Book()), before);
}

TEST_F(PbookImport, importMakesANewBookOfANameNotTakenYet)
{
    std::string other = PathOf("other.pbk");
    // Only the path is made here; no file exists under it until pbook runs.
    std::string fresh = PathOf("fresh.pbk");
    AddEntries(other, {MakeEntry("NEW1", "New", "One", ""), MakeEntry("NEW2", "New", "Two", "")});
    PbookRun run = RunPbook({"import", fresh, other});
    EXPECT_EQ(run.status, 0u) << Described(run);
    EXPECT_EQ(Lines(run.out).back(), fresh + ": 2 added, 0 replaced, 0 skipped, 0 changed, 0 dropped") << Described(run);
    EXPECT_EQ(Ids(fresh), (std::vector<std::string>{"NEW1", "NEW2"}));
}

// What the Phone Book's Add takes from "Defaults" a contact takes too, and nothing more; an
// entry of a phone book keeps its own.
TEST_F(PbookImport, contactsTakeTheSerialLineAndDefaultConnectionOfTheBooksDefaultsEntry)
{
    PhoneBookRecord defaults = MakeEntry("Defaults", "", "", "", {});
    // The baud rate differs from the 2400 that the other entries here have, so a value taken from
    // this entry can be told from one that was not.
    defaults.baudRate = 57600;
    defaults.parity = 2;
    defaults.flowControl = 1;
    defaults.dataBits = 7;
    defaults.stopBits = 2;
    defaults.noParityCheck = 1;
    defaults.defaultConnect = 2;
    // The emulation file is set as the counterexample: a contact must not take it.
    lstrcpyA(defaults.emulationFile, "vt100.emu");
    std::string withDefaults = PathOf("with-defaults.pbk");
    AddEntries(withDefaults, {defaults});
    std::string other = PathOf("other.pbk");
    AddEntries(other, {MakeEntry("OWN", "Own", "Line", "")});
    std::string contacts = PathOf("contacts.csv");
    WriteWholeFile(contacts, "Last Name,First Name,Phone\r\nDoe,Jane,555-0001\r\n");
    const char kTaken[] = "; contacts took the serial line and default connection of its Defaults entry";
    // The second book has no Defaults entry, so its contact gets 2400 and the summary must leave
    // the added words out.
    const struct {
        std::string book;
        uint16_t baudRate;
        bool taken;
    } cases[] = {{withDefaults, 57600, true}, {Book(), 2400, false}};
    for (const auto& c : cases) {
        // The contacts file goes before the phone book, and new entries go to the end of the book
        // in that order. The lookups below depend on it: the contact is last but one and OWN is
        // last.
        PbookRun run = RunPbook({"import", c.book, contacts, other});
        ASSERT_EQ(run.status, 0u) << c.book << "\n" << Described(run);
        std::string summary = Lines(run.out).back();
        EXPECT_EQ(summary.find(kTaken) != std::string::npos, c.taken) << summary;
        std::vector<PhoneBookRecord> entries = Entries(c.book);
        const PhoneBookRecord& contact = entries[entries.size() - 2];
        const PhoneBookRecord& own = entries.back();
        // Stops the test if the position is wrong, before another entry's fields are taken for the
        // contact's.
        ASSERT_STREQ(contact.lastName, "Doe");
        EXPECT_EQ(contact.baudRate, c.baudRate) << c.book;
        if (c.taken) {
            EXPECT_EQ(contact.parity, 2);
            EXPECT_EQ(contact.flowControl, 1);
            EXPECT_EQ(contact.dataBits, 7);
            EXPECT_EQ(contact.stopBits, 2);
            EXPECT_EQ(contact.noParityCheck, 1);
            EXPECT_EQ(contact.defaultConnect, 2);
            EXPECT_STRNE(contact.emulationFile, "vt100.emu") << "took more than Add takes";
        }
        // This holds for both books: OWN goes into the book with a Defaults entry as well and must
        // still keep 2400 there, not 57600.
        EXPECT_EQ(own.baudRate, 2400) << "a phone book's entry lost its own line";
    }
}

}  // namespace
