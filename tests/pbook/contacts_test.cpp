// pbook import and export with CSV and vCard files: contacts with proposed record IDs,
// what the mapping changed, a bad row that leaves the book as it was, and export's errors.
#include "pbook_fixture.h"

#include <windows.h>

#include <algorithm>

#include "test_paths.h"

namespace {

// These tests run pbook's import and export on small CSV and vCard files and compare its output
// lines, exit status and the book afterwards. SetUp gives each test a fresh start of three
// entries, and the expected skips, renamed IDs and entry positions all depend on them. A
// successful import is checked twice, by its tab-separated report and by reading the book back.
// For a failed import or export the checks turn to the error text and to what must have stayed
// unchanged.
class PbookContacts : public PbookTest {
protected:
    void SetUp() override
    {
        // The import tests lean on these values: Smith and Jones match contacts in the CSV by name
        // and first number, while JDoe holds the ID that John Doe would be given. Changing a name,
        // number or the order breaks their expected lines and indexes.
        AddEntries(Book(), {MakeEntry("JSmith", "Smith", "John", "Acme", {{"555-0134", 0, "Work"}}),
                            MakeEntry("PJONES", "Jones", "Pat", "", {{"555-0199", 0, "Work"}}),
                            MakeEntry("JDoe", "Doe", "Jane", "", {{"555-0001", 0, "Work"}})});
    }

    bool HasLine(const PbookRun& run, const std::string& line)
    {
        // Compares whole lines, so a line with extra text after the expected words does not count
        // as found.
        std::vector<std::string> lines = Lines(run.out);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Column names as a common contact export writes them (RFC 4180 quoting, CRLF).
const char kOutlookCsv[] =
    "First Name,Last Name,Company,Business Phone,Home Phone,Notes\r\n"
    "John,Smith,Acme,555-0134,555-0135,Same person as in the book\r\n"
    "Pat,Jones,,555-0199,,\r\n"
    "John,Doe,\"Doe, \"\"Jr\"\" & Co\",555-0002,,\r\n"
    "\xC5\x81ukasz,Nowak,,+48 22 555 0100,,\"Two\r\nlines\"\r\n"
    "Anna,Oberhollenzer-Wiesenthal,,555-0300,,\r\n";

TEST_F(PbookContacts, importsContactsSkippingTheEntriesTheBookHasAndSayingWhatChanged)
{
    std::string file = PathOf("contacts.csv");
    WriteWholeFile(file, kOutlookCsv);
    PbookRun run = RunPbook({"import", Book(), file});
    ASSERT_EQ(run.status, 0u) << Described(run);
    std::vector<std::string> lines = Lines(run.out);
    EXPECT_TRUE(HasLine(run, "skipped\tJSmith\t" + file + " line 2\tsame name and first number as JSmith"))
        << Described(run);
    // The line first gives the ID proposed for the contact, PJones, and then the matching entry's
    // ID as the book spells it, PJONES.
    EXPECT_TRUE(HasLine(run, "skipped\tPJones\t" + file + " line 3\tsame name and first number as PJONES"))
        << Described(run);
    EXPECT_TRUE(HasLine(run, "added\tJDo1\t" + file + " line 4")) << Described(run);
    // John Doe and Jane Doe both lead to JDoe, but name and number differ, so he is added and not
    // skipped; a digit takes the place of the last letter.
    EXPECT_TRUE(HasLine(run, "changed\tJDo1\t" + file + " line 4\trecord ID 'JDoe' is another entry's, so it became 'JDo1'"))
        << Described(run);
    EXPECT_TRUE(HasLine(run, "added\t?Nowak\t" + file + " line 5")) << Described(run);
    // The two bytes are one UTF-8 letter, so they become a single '?', in the name and in the
    // record ID alike.
    EXPECT_TRUE(HasLine(run, "changed\t?Nowak\t" + file + " line 5\t'\xC5\x81' in the first name became '?'"))
        << Described(run);
    // "Oberhollenzer-Wiesenthal" has 24 characters; the first 20 end at "Wiesen", as the stored
    // name below shows.
    EXPECT_TRUE(HasLine(run, "changed\tAbrhllnz\t" + file + " line 7\tlast name cut to 20 characters")) << Described(run);
    EXPECT_EQ(lines.back(), Book() + ": 3 added, 0 replaced, 2 skipped, 3 changed, 0 dropped") << Described(run);

    std::vector<PhoneBookRecord> entries = Entries(Book());
    // Three entries were there and three were added. New ones follow the old in file order, so 3
    // is Doe, 4 is Nowak and 5 is Oberhollenzer.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_STREQ(entries[3].company, "Doe, \"Jr\" & Co");
    EXPECT_STREQ(entries[4].firstName, "?ukasz");
    EXPECT_STREQ(entries[4].comments, "Two\r\nlines");
    EXPECT_STREQ(entries[5].lastName, "Oberhollenzer-Wiesen");
    EXPECT_STREQ(entries[0].firstName, "John") << "a skipped contact changed the book";
}

// A record ID the file gives (an export of ours) names its entry, whatever the names say.
TEST_F(PbookContacts, aRecordIdTheFileGivesIsSkippedOrReplacedAsABooksWouldBe)
{
    std::string file = PathOf("export.csv");
    // Last name and number differ from the book's JDoe, so only the record ID can tie this row to
    // that entry.
    WriteWholeFile(file, "Record ID,First Name,Last Name,Phone\r\nJDoe,Jane,Dough,555-0777\r\n");
    PbookRun skipped = RunPbook({"import", Book(), file});
    ASSERT_EQ(skipped.status, 0u) << Described(skipped);
    EXPECT_TRUE(HasLine(skipped, "skipped\tJDoe\t" + file + " line 2\tthe record ID is taken")) << Described(skipped);
    EXPECT_EQ(Entries(Book()).size(), 3u);

    PbookRun replaced = RunPbook({"import", "--replace", "--yes", Book(), file});
    ASSERT_EQ(replaced.status, 0u) << Described(replaced);
    std::vector<PhoneBookRecord> entries = Entries(Book());
    // Still three, with the new data at index 2: the replacement takes the old entry's place and
    // is not added beside it.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[2].recordId, "JDoe");
    EXPECT_STREQ(entries[2].lastName, "Dough");
}

TEST_F(PbookContacts, aBadRowImportsNothingAndLeavesTheBookAsItWas)
{
    struct Case {
        const char* name;
        const char* contents;
        const char* error;
    };
    const Case cases[] = {
        {"quote.csv",
         "First Name,Last Name,Phone\r\nAda,Lovelace,555-0101\r\nCharles,Babbage,555-0102\r\nGrace,\"Hopper,555-0103\r\n",
         "line 4: unterminated quote"},
        {"after.csv", "First Name,Last Name,Phone\nAda,Lovelace,555-0101\nGrace,\"Hop\"per,555-0103\n",
         "line 3: text after a closing quote"},
        {"card.vcf",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;;;\r\nTEL:555-0101\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Hopper;Grace;;;\r\nTEL:555-0103\r\n",
         "line 6: the card has no END:VCARD"},
    };
    std::string good = PathOf("good.csv");
    WriteWholeFile(good, "First Name,Last Name,Phone\r\nAlan,Turing,555-0104\r\n");
    std::string before = ReadWholeFile(Book());
    for (const Case& test : cases) {
        std::string file = PathOf(test.name);
        WriteWholeFile(file, test.contents);
        // The good file comes first: what it holds is not saved either.
        PbookRun run = RunPbook({"import", Book(), good, file});
        EXPECT_EQ(run.status, 2u) << test.name << "\n" << Described(run);
        // Not even the good file's contact may be reported as added, since nothing was saved.
        EXPECT_EQ(run.out, "") << test.name;
        EXPECT_EQ(Lines(run.err), (std::vector<std::string>{"pbook: " + file + ": " + test.error,
                                                            "pbook: " + Book() + ": nothing was imported; the book is as it was"}))
            << test.name << "\n" << Described(run);
        // Compares the book's bytes, which also catches a rewrite that leaves the same three
        // entries.
        EXPECT_EQ(ReadWholeFile(Book()), before) << test.name;
        EXPECT_EQ(Entries(Book()).size(), 3u) << test.name;
    }
}

TEST_F(PbookContacts, exportRefusesToWriteOverTheBookOrWhereItCannotWrite)
{
    std::string csvBook = PathOf("book.csv");
    // A CSV file can itself be the book here, so source and target can be the same path with an
    // extension that export accepts.
    std::string contents = "First Name,Last Name,Phone\r\nAda,Lovelace,555-0101\r\n";
    WriteWholeFile(csvBook, contents);
    PbookRun self = RunPbook({"export", csvBook, csvBook});
    EXPECT_EQ(self.status, 1u) << Described(self);
    EXPECT_NE(self.err.find(csvBook + ": is the book itself; nothing was written"), std::string::npos) << Described(self);
    EXPECT_EQ(ReadWholeFile(csvBook), contents);

    std::string old = PathOf("old.vcf");
    WriteWholeFile(old, "what was there");
    CreateDirectoryA(PathOf("folder.vcf").c_str(), nullptr);
    const struct {
        std::string target;
        const char* says;
    } targets[] = {{PathOf("no-folder\\out.csv"), ": cannot be written: "}, {PathOf("folder.vcf"), ": is a folder, not a file"}};
    for (const auto& c : targets) {
        PbookRun run = RunPbook({"export", Book(), c.target});
        EXPECT_EQ(run.status, 1u) << c.target << "\n" << Described(run);
        EXPECT_NE(run.err.find(c.target + c.says), std::string::npos) << c.target << "\n" << Described(run);
    }
    // Looks for a leftover under the target's name with ".pbook-new" added, which the failed
    // export must not leave beside the folder.
    EXPECT_EQ(GetFileAttributesA((PathOf("folder.vcf") + ".pbook-new").c_str()), INVALID_FILE_ATTRIBUTES)
        << "a half-written file was left";
}

TEST_F(PbookContacts, theChangedCountIsTheCountOfChangedLines)
{
    std::string file = PathOf("two-changes.csv");
    // One contact with two changes: a letter replaced in the first name and a last name cut short.
    WriteWholeFile(file, "First Name,Last Name,Phone\r\n\xC5\x81ukasz,Oberhollenzer-Wiesenthal,555-0300\r\n");
    PbookRun run = RunPbook({"import", Book(), file});
    ASSERT_EQ(run.status, 0u) << Described(run);
    size_t changed = 0;
    // rfind from position 0 can match only at the start of the line, and each match adds 1. The
    // total line says "2 changed" and so is not counted.
    for (const std::string& line : Lines(run.out))
        changed += line.rfind("changed\t", 0) == 0;
    // Two changes for one added contact show that the summary counts changes, not contacts.
    EXPECT_EQ(changed, 2u) << Described(run);
    EXPECT_EQ(Lines(run.out).back(), Book() + ": 1 added, 0 replaced, 0 skipped, 2 changed, 0 dropped") << Described(run);
}

}  // namespace
