// export then import, CSV and vCard: the same entries come back, in what the formats hold
// (record ID, names, company, comments, the numbers with their types and locations, the
// current number), and export says what they do not hold.
#include "pbook_fixture.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "test_paths.h"

namespace {

// Sends books through pbook's export and import and checks that the entries return. Each test
// fills a book, exports it as CSV and as vCard or as CSV alone, and then either imports the file
// into a new book or reads the lines export prints about losses. Held reduces a record to the text
// the formats can carry, so its comparisons leave out the connection settings. The contacts test
// further down compares whole records instead, because its entries came from an import to begin
// with.
class PbookRoundTrip : public PbookTest {};

// What a CSV or vCard file holds of an entry, as one comparable text.
std::string Held(const PhoneBookRecord& record)
{
    std::string held = std::string(record.recordId) + " | " + record.lastName + " | " + record.firstName + " | " +
                       record.company + " | " + record.comments + " |";
    // Caps the count at the array's size, so a record with a larger phoneCount is not read past
    // its slots.
    size_t used = std::min<size_t>(record.phoneCount, PHONEBOOK_MAX_PHONES);
    for (size_t i = 0; i < used; ++i) {
        const PhoneEntry& phone = record.phones[i];
        // A number slot with no number holds nothing to carry.
        if (phone.number[0] != '\0')
            held += std::string(" ") + phone.number + "/" + std::to_string(phone.typeCode) + "/" + phone.location;
    }
    // Compared by number and not by index, since empty slots are left out and the later ones move
    // up: with an empty first slot and 555-0100 second, current is 1 before the trip and 0 after
    // it, but the number is the same.
    if (record.currentPhone < used && record.phones[record.currentPhone].number[0] != '\0')
        held += std::string(" | current ") + record.phones[record.currentPhone].number;
    return held;
}

// Keeps order and duplicates, so comparing two of these lists also checks the order of the
// entries.
std::vector<std::string> HeldEntries(const std::vector<PhoneBookRecord>& entries)
{
    std::vector<std::string> held;
    for (const PhoneBookRecord& entry : entries)
        held.push_back(Held(entry));
    return held;
}

std::vector<PhoneBookRecord> VariedEntries()
{
    // One entry with six different type codes, an empty location, and numbers holding a comma, a
    // plus sign, brackets and spaces.
    PhoneBookRecord allKinds = MakeEntry("ALLKINDS", "Every", "Kind", "Numbers Ltd",
                                         {{"555-0001", 0, "Work"}, {"555-0002", 1, "Home"}, {"555-0003", 5, ""},
                                          {"555-0004", 10, "Lab"}, {"555-0005", 100, "Office"},
                                          {"555-0006", 200, "Mobile"}, {"9,555-0007", 0, "Branch"},
                                          {"+1 (555) 000-8", 200, "Cottage"}});
    // Counts from 0, so this is the sixth number, 555-0006; a current number other than the first
    // shows whether the choice is carried at all.
    allKinds.currentPhone = 5;
    // Müller, Jürgen, Café "Zürich", GmbH; Köln in code page 1252.
    PhoneBookRecord accents = MakeEntry("MUELLER", "M\xFCller", "J\xFCrgen", "Caf\xE9 \"Z\xFCrich\", GmbH; K\xF6ln",
                                        {{"+49 221 555 01", 100, "B\xFCro"}});
    // A line break, comma, semicolon, backslash and colon: characters with a meaning of their own
    // in CSV or vCard, which come back only if both directions quote them alike.
    lstrcpyA(accents.comments, "Line one\r\nLine two, with; separators \\ and: colons");
    // The others cover gaps and clashes: ACME has no person's name, TANAKA no last name, NOPHONE
    // no number, and SMITH and SMITHB share a name, so only the record ID keeps them two entries.
    return {
        MakeEntry("ANDERSN", "Andersen", "Karin", "Nordlys Shipping A/S",
                  {{"+47 22 55 01 30", 0, "Office"}, {"+47 22 55 01 31", 100, "Office"}, {"+47 915 55 013", 200, "Mobile"}}),
        accents,
        allKinds,
        MakeEntry("ACME", "", "", "Acme Corp", {{"555-0100", 0, "Main"}}),
        MakeEntry("NOPHONE", "Nobody", "", "", {}),
        MakeEntry("TANAKA", "", "Yuki", "Studio Tanaka", {{"555-0171", 0, "Studio"}}),
        MakeEntry("SMITH", "Smith", "John", "", {{"555-0134", 0, "Work"}}),
        MakeEntry("SMITHB", "Smith", "John", "", {{"555-0135", 200, "Home"}}),
    };
}

TEST_F(PbookRoundTrip, exportThenImportGivesTheSameEntries)
{
    std::vector<PhoneBookRecord> entries = VariedEntries();
    AddEntries(Book(), entries);
    // Taken from the original book once; the listing of each imported book must match it to the
    // byte.
    PbookRun list = RunPbook({"list", Book()});
    for (const char* name : {"entries.csv", "entries.vcf"}) {
        std::string file = PathOf(name);
        // A new book for each format, or the second import would meet the first one's entries and
        // not report 8 added.
        std::string back = PathOf(std::string(name) + ".pbk");
        PbookRun exported = RunPbook({"export", Book(), file});
        EXPECT_EQ(exported.status, 0u) << name << "\n" << Described(exported);
        // Comparing the whole output with a single line also proves that no loss was reported.
        EXPECT_EQ(Lines(exported.out), std::vector<std::string>{file + ": 8 entries written as " +
                                                                (file.find(".csv") != std::string::npos ? "CSV" : "vCard")})
            << name << ": these entries lose nothing\n" << Described(exported);
        PbookRun imported = RunPbook({"import", back, file});
        EXPECT_EQ(imported.status, 0u) << name << "\n" << Described(imported);
        // Only the last line is the tally, so lines that import prints before it do not matter
        // here.
        EXPECT_EQ(Lines(imported.out).back(), back + ": 8 added, 0 replaced, 0 skipped, 0 changed, 0 dropped")
            << name << "\n" << Described(imported);
        EXPECT_EQ(HeldEntries(Entries(back)), HeldEntries(entries)) << name;
        EXPECT_EQ(RunPbook({"list", back}).out, list.out) << name;
    }
}

TEST_F(PbookRoundTrip, exportSaysWhatTheFormatCannotHold)
{
    PhoneBookRecord fast = MakeEntry("FAST", "Fast", "Line", "");
    fast.baudRate = 57600;
    // The first of two numbers is empty; export counts from 1 and calls it number 1.
    PhoneBookRecord blank = MakeEntry("BLANK", "Blank", "Number", "", {{"", 0, "Work"}, {"555-0100", 0, "Home"}});
    AddEntries(Book(), {MakeEntry("PLAIN", "Plain", "", ""), fast, blank});
    for (const char* name : {"lost.csv", "lost.vcf"}) {
        // Index 5 is the letter after the point: c in lost.csv, v in lost.vcf.
        std::string format = name[5] == 'c' ? "CSV" : "vCard";
        std::string file = PathOf(name);
        PbookRun run = RunPbook({"export", Book(), file});
        EXPECT_EQ(run.status, 0u) << name << "\n" << Described(run);
        // Loss lines come in book order, with the tally last. PLAIN has nothing to lose and so
        // gets no line.
        EXPECT_EQ(Lines(run.out),
                  (std::vector<std::string>{
                      "lost\tFAST: the connection and transfer settings are not kept in a " + format +
                          " file: they read back as the defaults",
                      "lost\tBLANK: number 1 is empty and left out",
                      file + ": 3 entries written as " + format,
                  }))
            << name << "\n" << Described(run);
    }
}

// A loss many entries share is one line with their count; --verbose gives each entry's.
TEST_F(PbookRoundTrip, exportSaysALossManyEntriesShareOnceUnlessVerbose)
{
    std::vector<PhoneBookRecord> fast;
    for (const char* id : {"FAST1", "FAST2", "FAST3"}) {
        fast.push_back(MakeEntry(id, id, "Line", ""));
        fast.back().baudRate = 57600;
    }
    AddEntries(Book(), fast);
    const std::string loss = "the connection and transfer settings are not kept in a CSV file: they read back as the defaults";
    std::string file = PathOf("lost.csv");
    // By default the shared loss is one line with a count; with --verbose it is one line for each
    // entry, in book order.
    const struct {
        bool verbose;
        std::vector<std::string> lost;
    } cases[] = {{false, {"lost\t3 entries: " + loss}},
                 {true, {"lost\tFAST1: " + loss, "lost\tFAST2: " + loss, "lost\tFAST3: " + loss}}};
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"export", Book(), file};
        if (c.verbose)
            arguments.push_back("--verbose");
        // Both cases export to the same path, so the second run has to succeed over the file the
        // first one wrote.
        PbookRun run = RunPbook(arguments);
        EXPECT_EQ(run.status, 0u) << Described(run);
        std::vector<std::string> expected = c.lost;
        expected.push_back(file + ": 3 entries written as CSV");
        EXPECT_EQ(Lines(run.out), expected) << Described(run);
    }
}

TEST_F(PbookRoundTrip, theSamplePhoneBookComesBackTheSameThroughCsvAndVcard)
{
    // The sample book is made by a tool built beside the tests' binaries, so that tool has to be
    // built before this test can pass.
    PbookRun made = RunProgram(WindowsPath(std::string(MARLDEX_BIN_DIR) + "/../tools/sample_book.exe"), {Book()});
    ASSERT_EQ(made.status, 0u) << Described(made);
    std::vector<PhoneBookRecord> sample = Entries(Book());
    // Tied to the sample tool: adding an entry there means changing this count.
    ASSERT_EQ(sample.size(), 38u);
    for (const char* name : {"sample.csv", "sample.vcf"}) {
        std::string file = PathOf(name);
        std::string back = PathOf(std::string(name) + ".pbk");
        PbookRun exported = RunPbook({"export", Book(), file});
        EXPECT_EQ(exported.status, 0u) << name << "\n" << Described(exported);
        PbookRun imported = RunPbook({"import", back, file});
        EXPECT_EQ(imported.status, 0u) << name << "\n" << Described(imported);
        EXPECT_EQ(HeldEntries(Entries(back)), HeldEntries(sample)) << name;
    }
}

}  // namespace

namespace {

// The contacts fixtures of tests/contacts, as the files other programs write.
std::vector<std::string> ContactsFixtures(std::string* folder)
{
    std::string here = __FILE__;
    *folder = WindowsPath(here.substr(0, here.find_last_of("/\\") + 1)) + "..\\contacts\\fixtures\\";
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((*folder + "*").c_str(), &found);
    // The caller gets an empty list, and its size check then fails with the folder's name.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // The first file is already in found when the search opens, so the body runs before
    // FindNextFileA is asked for more.
    do {
        std::string name = found.cFileName;
        // The two that are refused have no entries to go round.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.compare(0, 3, "no-") != 0)
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

class PbookContactsRoundTrip : public PbookTest {};

TEST_F(PbookContactsRoundTrip, everyContactsFixtureGoesInOutAsCsvAndVcardAndBackTheSame)
{
    std::string folder;
    std::vector<std::string> fixtures = ContactsFixtures(&folder);
    // An empty or wrong folder would let the loop below pass without testing a thing.
    ASSERT_GE(fixtures.size(), 20u) << folder;
    for (const std::string& name : fixtures) {
        // The fixture's extension stays in the name, so two fixtures that differ only in it get
        // separate books.
        std::string book = PathOf(name + ".pbk");
        PbookRun imported = RunPbook({"import", book, folder + name});
        ASSERT_EQ(imported.status, 0u) << name << "\n" << Described(imported);
        // The first import is the yardstick: this test asks whether its result survives the trip,
        // not whether it read the fixture rightly.
        std::vector<PhoneBookRecord> entries = Entries(book);
        ASSERT_FALSE(entries.empty()) << name;
        for (const char* format : {".csv", ".vcf"}) {
            // For a fixture a.vcf and the format .csv, the file is a.vcf.csv and the new book
            // a.vcf.csv.pbk, apart from the first book a.vcf.pbk.
            std::string file = PathOf(name + format), back = PathOf(name + format + ".pbk");
            PbookRun exported = RunPbook({"export", book, file});
            ASSERT_EQ(exported.status, 0u) << name << format << "\n" << Described(exported);
            PbookRun again = RunPbook({"import", back, file});
            ASSERT_EQ(again.status, 0u) << name << format << "\n" << Described(again);
            std::vector<PhoneBookRecord> read = Entries(back);
            // An ASSERT, because the loop below indexes both lists by read's size.
            ASSERT_EQ(read.size(), entries.size()) << name << format;
            // Stricter than Held: settings, counts and unused bytes must match too.
            for (size_t i = 0; i < read.size(); ++i)
                EXPECT_EQ(memcmp(&read[i], &entries[i], sizeof read[i]), 0) << name << format << ": entry " << i + 1;
        }
    }
}

}  // namespace
