// Contacts files in the shapes address books, phones and mail programs write them: each
// fixture of tests/contacts/fixtures reads to its people, in the letters code page 1252
// holds, and goes out as CSV and as vCard and back to the same entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "contact_view.h"
#include "test_paths.h"

namespace {

// Builds the path from this source file's own location as the compiler recorded it, so the
// fixtures are read from the source tree and not from the folder of the test program. That tree
// must still be there, and be reachable by the same path, when the tests run.
std::string Fixture(const std::string& name)
{
    std::string folder = __FILE__;
    // Either slash may end the folder part. For "tests/contacts/fixtures_test.cpp" the last one is
    // at index 14, so 15 characters are kept, the slash included, and the fixtures folder can be
    // appended directly. With no slash at all, npos + 1 wraps to 0 and the folder becomes empty,
    // which leaves a relative path.
    folder = folder.substr(0, folder.find_last_of("/\\") + 1);
    return ReadWholeFile(WindowsPath(folder) + "fixtures\\" + name);
}

// One fixture and what reading it must give. The same expected list is compared after the first
// reading and again after each trip through CSV and vCard, so it may hold only what survives both
// formats. The order of contacts, and of the numbers within each, counts in the comparison.
struct FixtureCase {
    const char* file;
    std::vector<ContactView> expected;
    size_t dropped;  // rows or cards that are no contact, each told
};

// Bytes are code page 1252, as the records hold them.
const FixtureCase kFixtures[] = {
    {"android-21.vcf",
     {{"A\xD6zt\xFCrk", "\xD6zt\xFCrk", "Ay?e", "", "", {{"+90 532 555 0101", kVoice, "Mobile"}, {"+90 212 555 0102", kVoice, "Home"}}, 0},
      },
     1},
    {"apple-utf16be.vcf",
     {{"Jpplsd", "Appleseed", "Johnny", "Apple Orchard", "Says \"hi\"", {{"+1 408 555 0101", kVoice, "Assist"}, {"+1 408 555 0102", kVoice, "Mobile"}, {"+1 408 555 0103", kFax, "Home"}}, 0},
      },
     0},
    {"windows-utf16le-bom.vcf",
     {{"Jpplsd", "Appleseed", "Johnny", "\xC4pfel & Birnen", "", {{"+1 408 555 0201", kVoice, "Work"}, {"+1 408 555 0202", kVoice, "Mobile"}}, 0},
      },
     0},
    {"emails-only.csv",
     {{"MSantos", "Santos", "Maria", "", "", {}, 0},
      },
     0},
    {"excel-semicolon-1252.csv",
     {{"DWei\xDF", "Wei\xDF", "Dieter", "Wei\xDF; S\xF6hne KG", "", {{"030 555 0101", kVoice, "Work"}, {"0151 555 0102", kVoice, "Mobile"}}, 0},
      },
     0},
    {"excel-unicode-tab.txt",
     {{"\xD8""Fj\xF8rtft", "Fj\xF8rtoft", "\xD8rjan", "Fj\xF8rtoft \xD8rret", "", {{"+47 22 55 01 01", kVoice, "Work"}, {"+47 915 55 010", kVoice, "Mobile"}}, 0},
      },
     0},
    {"gmail-30.vcf",
     {{"CDubois", "Dubois", "Chlo\xE9", "Librairie \"Les Mots\"", "Surnom \"Clo\", amie de lyc\xE9""e", {{"06 55 55 01 01", kVoice, "Mobile"}, {"01 55 55 01 02", kVoice, "Work"}}, 0},
      },
     0},
    {"google-old.csv",
     {{"RShankar", "Shankar", "Ravi", "Bangalore Tea House", "", {{"+91 80 5555 0101", kFax, "Work"}}, 0},
      },
     0},
    {"google.csv",
     {{"Z?kswcz", "?ukasiewicz", "Zo\xEB", "Caf\xE9 Zo\xEB", "Two\r\nlines", {{"+48 600 555 010", kVoice, "Mobile"}, {"+48 600 555 011", kVoice, "Mobile"}, {"+48 22 555 0100", kVoice, "Work"}}, 0},
      },
     0},
    {"iso-8859-2-21.vcf",
     {{"?Szcz?sn", "Szcz?sny", "?ucja", "Kwiaciarnia R\xF3?a", "", {{"+48 12 555 0101", kVoice, "Work"}}, 0},
      },
     0},
    {"latin1-nocharset-30.vcf",
     {{"JM\xFCller", "M\xFCller", "J\xFCrgen", "Caf\xE9 M\xFCller", "", {{"089 555 0101", kVoice, "Work"}}, 0},
      },
     0},
    {"outlook-de-1252.csv",
     {{"EMstrmnn", "Mustermann", "Erika", "Musterfirma AG", "R\xFC""ckruf erw\xFCnscht", {{"0221 555 01", kVoice, "Work"}, {"0221 555 02", kFax, "Work"}, {"0221 555 00", kVoice, "Main"}, {"0172 555 03", kVoice, "Mobile"}}, 0},
      },
     0},
    {"outlook-en-1252.csv",
     {{"JM\xFCllr-W", "M\xFCller-Wei\xDF", "J\xFCrgen", "B\xE4""ckerei M\xFCller GmbH", "Br\xF6tchen ab 6 Uhr", {{"+49 89 555 0101", kVoice, "Assist"}, {"+49 89 555 0102", kFax, "Work"}, {"+49 89 555 0100", kVoice, "Work"}, {"+49 89 555 0103", kVoice, "Callback"}, {"+49 89 555 0104", kVoice, "Home"}, {"+49 89 555 0105", kData, "ISDN"}, {"+49 171 555 0106", kVoice, "Mobile"}, {"+49 89 555 0107", kVoice, "Radio"}}, 0},
      {"ALee", "Lee", "Ann", "", "", {{"555-0199", kVoice, "Telex"}}, 0},
      },
     0},
    {"outlook-es-1252.csv",
     {{"JN\xFA\xF1zGrc", "N\xFA\xF1""ez Garc\xED""a", "Jos\xE9", "Cafeter\xED""a Espa\xF1""a", "", {{"91 555 01 01", kVoice, "Work"}, {"91 555 01 02", kVoice, "Home"}, {"655 55 01 03", kVoice, "Mobile"}}, 0},
      },
     0},
    {"outlook-fr-1252.csv",
     {{"HLef\xE8vre", "Lef\xE8vre", "H\xE9l\xE8ne", "Cr\xEAperie du Pont", "Ferm\xE9 le lundi", {{"01 55 55 01 01", kVoice, "Work"}, {"01 55 55 01 02", kFax, "Work"}, {"06 55 55 01 03", kVoice, "Mobile"}}, 0},
      },
     0},
    {"outlook-it-1252.csv",
     {{"NPiet\xE0", "Piet\xE0", "Niccol\xF2", "Caff\xE8 Nazionale", "", {{"06 555 0101", kVoice, "Work"}, {"06 555 0102", kVoice, "Home"}, {"333 555 0103", kVoice, "Mobile"}}, 0},
      },
     0},
    {"outlook-nl-1252.csv",
     {{"GvanDijk", "van Dijk", "Geert", "Bakkerij \xC9\xE9n", "", {{"020 555 0101", kVoice, "Work"}, {"020 555 0102", kVoice, "Home"}, {"06 5550 0103", kVoice, "Mobile"}}, 0},
      },
     0},
    {"outlook-pt-1252.csv",
     {{"JSim\xF5""es", "Sim\xF5""es", "Jo\xE3o", "Padaria A\xE7\xE3o", "", {{"11 5555 0101", kVoice, "Work"}, {"11 5555 0102", kVoice, "Home"}, {"11 95555 0103", kVoice, "Mobile"}}, 0},
      },
     0},
    {"outlook-utf16le.csv",
     {{"AW\xF3jcik", "W\xF3jcik", "Agnieszka", "?\xF3""d? Sp. z o.o.", "", {{"+48 42 555 0101", kVoice, "Work"}}, 0},
      },
     0},
    {"outlook2003-21.vcf",
     {{"RG\xE4rtner", "G\xE4rtner", "Ren\xE9""e", "G\xE4rtnerei Bl\xFCmchen", "Bl\xFCten\r\nund Tr\xE4ume", {{"(030) 555-0101", kVoice, "Work"}, {"(0160) 555-0102", kVoice, "Mobile"}, {"(030) 555-0103", kFax, "Work"}}, 0},
      },
     0},
    {"rfc6350-40.vcf",
     {{"SPerrin", "Perrin", "Simone", "", "", {{"+1-418-555-0101 x102", kVoice, "Mobile"}, {"+1-418-555-0102", kVoice, "Home"}}, 0},
      },
     1},
    {"shift-jis-21.vcf",
     {{"???", "??", "??", "???? Cafe", "", {{"+81 3 5555 0101", kVoice, "Work"}}, 0},
      },
     0},
    {"thunderbird-semicolon.csv",
     {{"\xC5\xD6""berg", "\xD6""berg", "\xC5sa", "\xD6""bergs Fisk AB", "", {{"08-555 010 01", kVoice, "Work"}, {"08-555 010 02", kVoice, "Home"}, {"070-555 01 03", kVoice, "Mobile"}}, 0},
      },
     0},
    {"unknown-charset-21.vcf",
     {{"Worf", "Worf", "", "", "", {{"555-0101", kVoice, ""}}, 0},
      },
     0},
};

// Strips the contacts down to the bare records the writers take. The order is kept, because the
// test below compares entry i before writing with entry i after reading back.
std::vector<PhoneBookRecord> RecordsOf(const contacts::ReadResult& read)
{
    std::vector<PhoneBookRecord> records;
    for (const contacts::Contact& contact : read.contacts)
        records.push_back(contact.record);
    return records;
}

}  // namespace

TEST(ContactsFixtures, everyFileReadsToItsPeopleAndGoesOutAndBackTheSame)
{
    using Writer = std::string (*)(const std::vector<PhoneBookRecord>&, std::vector<std::string>*);
    // Both writers share one signature, so the loop can treat them alike; a further format with
    // the same signature needs only another row here.
    const std::pair<const char*, Writer> writers[] = {{"CSV", contacts::WriteCsv}, {"vCard", contacts::WriteVcard}};
    for (const FixtureCase& c : kFixtures) {
        std::string bytes = Fixture(c.file);
        // Stops with the fixture's name when there is nothing to read, rather than with a reader
        // error further on. Like the other ASSERT checks in this loop it ends the whole test, so
        // later fixtures go unchecked until it passes.
        ASSERT_FALSE(bytes.empty()) << c.file;
        contacts::ReadResult read = contacts::ReadContacts(bytes);
        // Dropped rows or cards do not make a reading fail: android-21.vcf and rfc6350-40.vcf each
        // drop one and must still be ok.
        ASSERT_TRUE(read.ok) << c.file << ": " << read.error;
        EXPECT_EQ(ViewsOf(read), c.expected) << c.file;
        EXPECT_EQ(read.dropped.size(), c.dropped) << c.file;
        std::vector<PhoneBookRecord> records = RecordsOf(read);
        // Each format starts from the records first read, not from the other format's output, so a
        // loss in one cannot show up as a failure of the other.
        for (const auto& [format, write] : writers) {
            std::vector<std::string> notes;
            // The reader is told no format, so the written text itself must let it be recognised
            // as CSV or vCard.
            contacts::ReadResult back = contacts::ReadContacts(write(records, &notes));
            ASSERT_TRUE(back.ok) << c.file << " as " << format << ": " << back.error;
            EXPECT_EQ(ViewsOf(back), c.expected) << c.file << " as " << format;
            // The loop below indexes the contacts read back by the count of records written; with
            // fewer contacts it would run past their end, so a difference in number must stop the
            // test here.
            ASSERT_EQ(back.contacts.size(), records.size()) << c.file << " as " << format;
            // Stricter than the comparison of views: all bytes of the record are compared,
            // including those after a text's terminating zero and fields a view does not show.
            // Both readings must therefore leave the same bytes in the unused parts of a record.
            for (size_t i = 0; i < records.size(); ++i)
                EXPECT_EQ(memcmp(&back.contacts[i].record, &records[i], sizeof records[i]), 0)
                    << c.file << " as " << format << ": entry " << i + 1 << " is not the same record";
        }
    }
}

// What a reading changed or could not read is told, per contact; dropped cards say why.
TEST(ContactsFixtures, whatTheReadingChangedOrLeftOutIsTold)
{
    // The notes must match completely and in order. For iso-8859-2-21.vcf the three notes answer
    // the three '?' in its expected entry above, while the \xF3 in its company fits code page 1252
    // and gets no note. The lost letter is quoted in UTF-8, hence two bytes. In
    // outlook-en-1252.csv the first contact already has eight numbers, so the ninth is told as
    // left out.
    const struct {
        const char* file;
        std::vector<std::string> notes;
    } cases[] = {
        {"outlook-en-1252.csv", {"9th and later numbers left out: +49 89 555 0108"}},
        {"iso-8859-2-21.vcf",
         {"'\xC4\x99' in the last name became '?'", "'\xC5\x81' in the first name became '?'",
          "'\xC5\xBC' in the company became '?'"}},
        {"unknown-charset-21.vcf",
         {"the character set 'x-mac-klingon' of its N is not one read here: read as Windows-1252"}},
        {"outlook-utf16le.csv", {"'\xC5\x81' in the company became '?'", "'\xC5\xBA' in the company became '?'"}},
    };
    for (const auto& c : cases) {
        contacts::ReadResult read = contacts::ReadContacts(Fixture(c.file));
        ASSERT_TRUE(read.ok) << c.file << ": " << read.error;
        EXPECT_EQ(NotesOf(read), c.notes) << c.file;
    }
    // A card that gives no contact has no record to attach notes to; its line and reason stand in
    // the dropped list instead.
    contacts::ReadResult cards = contacts::ReadContacts(Fixture("rfc6350-40.vcf"));
    // Must hold before the first element is looked at.
    ASSERT_EQ(cards.dropped.size(), 1u);
    EXPECT_EQ(cards.dropped[0].line, 8u);
    EXPECT_EQ(cards.dropped[0].reason, "no name, company, comments or number");
}

TEST(ContactsFixtures, aFileWithoutAHeaderRowOrAnyColumnKnownIsRefusedNamingWhatItHas)
{
    // Two ways to be refused, each with its own message: a first row that reads like column names
    // but has none of use, and a first row that is already a person's data.
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"no-known-columns.csv", "line 1: no column of a name, company or phone number among 'Colour', 'Size', 'Price'"},
        {"no-header-row.csv",
         "line 1: no header row: a CSV file of contacts begins with the names of its columns, and this one begins "
         "with 'John', 'Smith', '555-0100'"},
    };
    for (const auto& c : cases) {
        contacts::ReadResult read = contacts::ReadContacts(Fixture(c.file));
        EXPECT_FALSE(read.ok) << c.file;
        // Checked besides ok, since a refusal is flagged separately from a plain failure to read.
        EXPECT_TRUE(read.refused) << c.file;
        // The message quotes the file's own first row, so a fixture that came back empty could not
        // pass.
        EXPECT_EQ(read.error, c.error) << c.file;
    }
}
