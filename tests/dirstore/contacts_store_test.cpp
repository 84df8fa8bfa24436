// CSV and vCard files through the store's exports: read-only phone books with the three
// tags, in the file store's orders, never written.
#include <gtest/gtest.h>

#include <cstring>

#include "store_fixtures.h"
#include "test_paths.h"

namespace {

using Names = std::vector<std::string>;

// Five contacts whose file order, record ID, name and company orders all differ.
const char kCsv[] =
    "Record ID,Last Name,First Name,Company,Phone 1 - Type,Phone 1 - Value,Phone 1 - Location\r\n"
    "delta,Baker,Tom,Zeta Works,Data,555-0104,Work\r\n"
    "Alpha,Young,Ann,acme,Fax,555-0101,Home\r\n"
    "charlie,baker,Amy,Moon Ltd,Voice,555-0103,\r\n"
    "Bravo,Adams,,Acme,Connection 2,555-0102,Lab\r\n"
    "echo,,Solo,,Voice,555-0105,\r\n";

// The same five contacts in the same order as kCsv, since one set of expectations serves both. The
// cards differ in version and in how they write a telephone: a MODEM type stands for Data,
// X-CONNECTION-TYPE=2 for Connection 2, and a grouped label for the location Lab.
const char kVcard[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Tom;;;\r\nORG:Zeta Works\r\nTEL;TYPE=WORK,MODEM:555-0104\r\n"
    "X-RECORD-ID:delta\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Young;Ann;;;\r\nORG:acme\r\nTEL;TYPE=\"home,fax\":tel:555-0101\r\n"
    "X-RECORD-ID:Alpha\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:baker;Amy\r\nORG:Moon Ltd\r\nTEL;VOICE:555-0103\r\nX-RECORD-ID:charlie\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Adams;;;;\r\nORG:Acme\r\nitem1.TEL;TYPE=MODEM;X-CONNECTION-TYPE=2:555-0102\r\n"
    "item1.X-ABLabel:Lab\r\nX-RECORD-ID:Bravo\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Solo;;;\r\nTEL:555-0105\r\nX-RECORD-ID:echo\r\nEND:VCARD\r\n";

// If the file cannot be read the expectation fails and the time returned is zero, so the test goes
// on to its other checks.
FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path;
    return data.ftLastWriteTime;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

Names FolderNames()
{
    Names names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((TestFolder() + "*").c_str(), &found);
    // A failed search gives INVALID_HANDLE_VALUE, not null, and there is then no handle to close.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled in the first name, so it is taken before the search moves
    // on.
    do {
        if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

}  // namespace

TEST(ContactsStore, csvAndVcardFilesAreReadOnlyBooksListedAndReadInEachTagsOrder)
{
    // Both files go through the same checks, so a contact changed in one text has to be changed in
    // the other as well.
    const struct {
        const char* name;
        const char* contents;
    } files[] = {{"contacts.csv", kCsv}, {"contacts.vcf", kVcard}};
    for (const auto& file : files) {
        std::string path = BookPath(file.name);
        WriteWholeFile(path, file.contents);
        // Taken before the first call on the book, so that even a write made while opening it
        // would show at the end.
        FILETIME written = WriteTime(path);
        const char* book = path.c_str();

        EXPECT_FALSE(ISOURPHONEBOOK(book)) << file.name;
        for (WORD tag = 0; tag < 3; ++tag)
            EXPECT_TRUE(ISTAGAVAILABLE(book, GETPHONEBOOKTAG(tag))) << file.name << ", tag " << tag;
        // Succeeds although the book is read-only, because there is no tag left to add.
        EXPECT_EQ(ADDTAGS(book), DIRSTORE_OK) << file.name << ": every tag is there";
        DWORD count = 0;
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(book, &count), DIRSTORE_OK);
        EXPECT_EQ(count, 5u) << file.name;

        // By name, "baker" and "Baker" are equal without case, so the first names decide: Amy
        // (charlie) comes before Tom (delta). Empty keys come first, which puts echo at the top of
        // the name and company orders. The file itself begins with delta, so its own line order
        // matches none of these.
        const struct {
            const char* tag;
            Names ids;
        } orders[] = {
            // Physical order is the record ID tag's.
            {nullptr, {"Alpha", "Bravo", "charlie", "delta", "echo"}},
            {GETPHONEBOOKTAG(0), {"Alpha", "Bravo", "charlie", "delta", "echo"}},
            {GETPHONEBOOKTAG(1), {"echo", "Bravo", "charlie", "delta", "Alpha"}},
            // "acme" and "Acme" are equal keys: physical order.
            {GETPHONEBOOKTAG(2), {"echo", "Alpha", "Bravo", "charlie", "delta"}},
        };
        // Each order is read in two ways, by listing and by asking for one position after another,
        // and the two have to agree.
        for (const auto& order : orders) {
            // A null tag means physical order, and it needs a printable name for the failure
            // message.
            const char* tag = order.tag ? order.tag : "(physical)";
            EXPECT_EQ(Ids(path, order.tag), order.ids) << file.name << ", " << tag;
            EXPECT_EQ(IdsByPosition(path, order.tag), order.ids) << file.name << ", " << tag;
        }
        std::vector<Line> names = List(path, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), GETPHONEBOOKTAG(1));
        EXPECT_EQ(names, std::vector<Line>({{"", "Solo", 0}, {"Adams", "", 0}, {"baker", "Amy", 0},
                                            {"Baker", "Tom", 0}, {"Young", "Ann", 0}}))
            << file.name;

        PhoneBookRecord record;
        // Position 2 is Alpha by company but Bravo in physical order, so the two reads show that
        // the tag decides which entry a position means. Fax in the CSV file and "home,fax" in the
        // card both give type 100.
        ASSERT_EQ(GETPHONEBOOKENTRY(book, 2, &record, GETPHONEBOOKTAG(2)), DIRSTORE_OK);
        EXPECT_STREQ(record.recordId, "Alpha");
        EXPECT_STREQ(record.phones[0].number, "555-0101");
        EXPECT_EQ(record.phones[0].typeCode, 100);
        EXPECT_STREQ(record.phones[0].location, "Home");
        ASSERT_EQ(GETPHONEBOOKENTRY(book, 2, &record, nullptr), DIRSTORE_OK);
        EXPECT_STREQ(record.recordId, "Bravo");
        EXPECT_EQ(record.phones[0].typeCode, 2) << file.name << ": the connection type";
        EXPECT_STREQ(record.phones[0].location, "Lab");
        // With five entries, 6 is the first position past the end.
        EXPECT_EQ(GETPHONEBOOKENTRY(book, 6, &record, nullptr), DIRSTORE_NOT_FOUND);

        DWORD position = 0;
        // The position found is the physical one, where delta is fourth. The search minds case
        // although the orders do not, so "Delta" finds nothing.
        EXPECT_EQ(FINDPHONEBOOKENTRYNAME(book, "delta", &position), DIRSTORE_OK);
        EXPECT_EQ(position, 4u) << file.name;
        EXPECT_EQ(FINDPHONEBOOKENTRYNAME(book, "Delta", &position), DIRSTORE_NOT_FOUND) << file.name;

        // The calls run while the table is being filled, in the order written, so all six have
        // been tried on the book before the first status is compared.
        PhoneBookRecord added = Entry("NEW", "New");
        const struct {
            const char* call;
            WORD status;
        } writes[] = {
            {"ADDPHONEBOOKENTRY", ADDPHONEBOOKENTRY(book, &added)},
            {"SETPHONEBOOKENTRY", SETPHONEBOOKENTRY(book, 1, &added, -1, nullptr)},
            {"SAVEPHONEBOOKENTRY", SAVEPHONEBOOKENTRY(book, "Alpha", &added, 0)},
            {"DELETEPHONEBOOKENTRY", DELETEPHONEBOOKENTRY(book, 1, nullptr)},
            {"PACKPHONEBOOK", PACKPHONEBOOK(book)},
            {"SAVEPHONEBOOKENTRIES", SAVEPHONEBOOKENTRIES(book, &added, 1)},
        };
        for (const auto& write : writes)
            EXPECT_EQ(write.status, DIRSTORE_READ_ONLY) << file.name << ": " << write.call;
        // Refused writes must not leave the book looking damaged.
        EXPECT_EQ(CHECKPHONEBOOK(book), DIRSTORE_OK) << file.name;
        EXPECT_EQ(Ids(path, nullptr).size(), 5u) << file.name << ": nothing added, deleted or packed";

        // The bytes alone would not show a file rewritten with the same contents; the write time
        // does.
        EXPECT_EQ(ReadWholeFile(path), file.contents) << file.name;
        EXPECT_TRUE(SameTime(WriteTime(path), written)) << file.name << ": never written";
    }
    // Checked after both files have been through every call, so an index, journal or temporary
    // file left in the folder would show up as an extra name.
    EXPECT_EQ(FolderNames(), Names({"contacts.csv", "contacts.vcf"})) << "no file made beside them";
}

TEST(ContactsStore, tagOrdersAreTheFileStoresOwn)
{
    // ASCII letters without case (as lower case: "[" and "_" come before "a"), every other
    // byte by its value ("\xE9" after "z"), a text before the longer ones it begins.
    std::string path = BookPath("keys.csv");
    // The rows hold ties and prefixes on purpose. "Apple, x" and "apple, X" are one key by name,
    // so their physical order decides, and "Ab" has to come before "Abc".
    WriteWholeFile(path,
                   "Record ID,Last Name,First Name,Company,Phone\r\n"
                   "b,Apple,x,[bracket,1\r\n"
                   "B1,apple,X,_under,2\r\n"
                   "_a,_under,,Zed,3\r\n"
                   "[x,[bracket,,zed,4\r\n"
                   "A,Ab,,Abc,5\r\n"
                   "ab,Abc,,Ab,6\r\n"
                   "Z,\xC3\xA9t\xC3\xA9,,~tilde,7\r\n"
                   "~t,~tilde,,\xC3\xA9t\xC3\xA9,8\r\n"
                   "e,,,,9\r\n"
                   "c,Zed,a,,10\r\n");
    std::string native = BookPath("keys.pbk");
    DWORD count = 0;
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
    ASSERT_EQ(count, 10u);
    // Copied in physical order, so that the rows of the native book stand in the same order.
    // Otherwise the physical listing would differ, and so would entries with equal keys.
    for (DWORD position = 1; position <= count; ++position) {
        PhoneBookRecord record;
        ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), position, &record, nullptr), DIRSTORE_OK);
        ASSERT_EQ(ADDPHONEBOOKENTRY(native.c_str(), &record), DIRSTORE_OK);
    }
    // The cast gives the four elements one type; a braced list in a range-based for cannot mix
    // nullptr_t with const char*.
    for (const char* tag : {static_cast<const char*>(nullptr), GETPHONEBOOKTAG(0), GETPHONEBOOKTAG(1), GETPHONEBOOKTAG(2)}) {
        Names contacts = Ids(path, tag);
        EXPECT_EQ(contacts, Ids(native, tag)) << (tag ? tag : "(physical)");
        EXPECT_EQ(IdsByPosition(path, tag), contacts) << (tag ? tag : "(physical)");
    }
    // Written out as well, because the comparison above would also pass if both stores were wrong
    // in the same way. "[" (0x5B) and "_" (0x5F) come before "a" (0x61), "b" comes before the
    // longer "B1", and "~" (0x7E) follows "z".
    EXPECT_EQ(Ids(path, GETPHONEBOOKTAG(0)), Names({"[x", "_a", "A", "ab", "b", "B1", "c", "e", "Z", "~t"}));
}

TEST(ContactsStore, aFileChangedElsewhereIsReadAgainAndItsOldPositionsRefused)
{
    std::string path = BookPath("contacts.csv");
    WriteWholeFile(path, "Name,Phone\r\nAnn Lee,555-0101\r\nBob Ray,555-0102\r\n");
    // The file has no record ID column, so the IDs are made from the names: Ann Lee becomes ALee.
    // This listing is also what the old positions belong to.
    EXPECT_EQ(Ids(path, GETPHONEBOOKTAG(0)), Names({"ALee", "BRay"}));
    // The new line goes in the middle, so position 2 now means AMoe where it meant BRay. Answering
    // from the old position would give the wrong person without a word.
    WriteWholeFile(path, "Name,Phone\r\nAnn Lee,555-0101\r\nAda Moe,555-0100\r\nBob Ray,555-0102\r\n");
    PhoneBookRecord record;
    EXPECT_EQ(GETPHONEBOOKENTRY(path.c_str(), 2, &record, nullptr), DIRSTORE_CHANGED_ELSEWHERE);
    DWORD count = 0;
    // Counting reads the new file and takes it as current, after which the position refused above
    // is accepted.
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_OK);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(GETPHONEBOOKENTRY(path.c_str(), 2, &record, nullptr), DIRSTORE_OK);
    EXPECT_STREQ(record.recordId, "AMoe");

    // The quote before Ada is not closed, so the rest of the file cannot be split into fields.
    WriteWholeFile(path, "Name,Phone\r\nAnn Lee,555-0101\r\n\"Ada Moe,555-0100\r\n");
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), DIRSTORE_DAMAGED);
    EXPECT_EQ(CHECKPHONEBOOK(path.c_str()), DIRSTORE_DAMAGED);
}

TEST(ContactsStore, filesThatAreNeitherContactsNorPhoneBooksStayWhatTheyWere)
{
    // The two broken files begin as contacts do, so they are damaged: one line has three fields
    // under two headings, and one card has no end. The binary text gives its length of 17 because
    // it starts with a zero byte, and it is written in two pieces because "\xFF" would otherwise
    // take the B and E of BEGIN as more hex digits.
    const struct {
        const char* name;
        std::string contents;
        WORD status;
    } cases[] = {
        {"notes.txt", "Shopping list\r\nmilk, eggs\r\n", DIRSTORE_NOT_PHONE_BOOK},
        {"empty.csv", "", DIRSTORE_NOT_PHONE_BOOK},
        {"binary.vcf", std::string("\0\x01\x02\xFF" "BEGIN:VCARD\r\n", 17), DIRSTORE_NOT_PHONE_BOOK},
        {"broken.csv", "Name,Phone\r\nAnn Lee,555-0101,extra\r\n", DIRSTORE_DAMAGED},
        {"broken.vcf", "BEGIN:VCARD\r\nFN:Ann Lee\r\n", DIRSTORE_DAMAGED},
    };
    for (const auto& c : cases) {
        std::string path = BookPath(c.name);
        WriteWholeFile(path, c.contents);
        // Starts at 99 so that the zero expected below must have been set by the failing call.
        DWORD count = 99;
        EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path.c_str(), &count), c.status) << c.name;
        EXPECT_EQ(count, 0u) << c.name;
        EXPECT_FALSE(ISOURPHONEBOOK(path.c_str())) << c.name;
        PhoneBookRecord record = Entry("NEW");
        // Any failure will do, since the reason differs between the files; what counts is that the
        // contents below are unchanged.
        EXPECT_NE(ADDPHONEBOOKENTRY(path.c_str(), &record), DIRSTORE_OK) << c.name;
        EXPECT_EQ(ReadWholeFile(path), c.contents) << c.name;
    }
}
