// CSV files of contacts: RFC 4180's quoting, the column names of common exports, bad rows.
#include <gtest/gtest.h>

#include "contact_view.h"

using contacts::Format;
using contacts::ReadContacts;
using contacts::Sniff;

// Hands ReadContacts small CSV texts written out in the tests and compares the views, line numbers
// and error texts that come back. The first three tests read good files: quoting, column names,
// and rows shorter than their header. The last two cover failures, where read.ok is false and
// read.error holds the exact message. Sniff runs on the same bytes where the format itself is in
// question, so its answer and the reader's are checked side by side.
TEST(CsvReader, quotedFieldsKeepCommasQuotesAndLineBreaksWhateverTheLineEnds)
{
    // RFC 4180: a quoted field holds commas, doubled quotes and line breaks.
    const std::string crlf =
        "\"First Name\",\"Last Name\",Company,Notes,Phone\r\n"
        "John,\"Smith, Jr.\",\"Acme \"\"Rockets\"\"\",\"Line one\r\nLine two\",555-0100\r\n"
        "\r\n"
        "Ann,Lee,,,555-0200";
    std::string lf = crlf;
    // Each pass drops one carriage return, the one inside the quoted note too, so the LF file has
    // no CRLF left anywhere. The search ends because every erase removes one pair.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    // One expectation serves all three files: the note has CRLF even when the file had a bare LF.
    // The record ID is the first name's initial plus the last name without blanks; past eight
    // characters the vowels go too and the rest is cut. 'J' and 'Smith, Jr.' make 'JSmth,Jr.',
    // nine characters, cut to 'JSmth,Jr', while 'ALee' fits as it is.
    const std::vector<ContactView> expected = {
        {"JSmth,Jr", "Smith, Jr.", "John", "Acme \"Rockets\"", "Line one\r\nLine two", {{"555-0100", kVoice, ""}}},
        {"ALee", "Lee", "Ann", "", "", {{"555-0200", kVoice, ""}}},
    };
    const struct {
        const char* name;
        std::string file;
    } cases[] = {{"CRLF", crlf}, {"LF", lf}, {"byte-order mark", "\xEF\xBB\xBF" + crlf}};
    for (const auto& c : cases) {
        EXPECT_EQ(Sniff(c.file), Format::Csv) << c.name;
        contacts::ReadResult read = ReadContacts(c.file);
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_EQ(ViewsOf(read), expected) << c.name;
        // An assertion, not an expectation: the lines below index the contacts and must not run
        // when there are fewer.
        ASSERT_EQ(read.contacts.size(), 2u) << c.name;
        EXPECT_EQ(read.contacts[0].line, 2u) << c.name;
        EXPECT_EQ(read.contacts[1].line, 5u) << c.name << ": after a line break inside quotes and a blank line";
    }
}

TEST(CsvReader, columnNamesOfCommonExportsCaseBlind)
{
    // An empty cell adds no phone: Outlook's blank Home Phone leaves three numbers from four
    // columns, in column order. A fax column changes the type code and still gives its place, so
    // 'Business Fax' is kFax at 'Work'.
    const struct {
        const char* name;
        const char* file;
        // Cases that end after the phones keep currentPhone at 0. Google's case expects 2, because
        // it counts numbers and not columns: the first cell splits at ':::' into numbers 0 and 1,
        // which makes the starred mobile number 2.
        ContactView expected;
    } cases[] = {
        {"Outlook",
         "First Name,Middle Name,Last Name,Company,Business Phone,Home Phone,Mobile Phone,Business Fax,Notes\r\n"
         "Karin,,Andersen,Nordlys Shipping,+47 22 55 01 30,,+47 915 55 013,+47 22 55 01 31,Prefers Kermit\r\n",
         {"Kndrsn", "Andersen", "Karin", "Nordlys Shipping", "Prefers Kermit",
          {{"+47 22 55 01 30", kVoice, "Work"}, {"+47 915 55 013", kVoice, "Mobile"}, {"+47 22 55 01 31", kFax, "Work"}}}},
        {"Google, several numbers in one cell, the starred one current",
         "Name,Given Name,Family Name,Organization 1 - Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,"
         "Phone 2 - Value,Phone 3 - Type,Phone 3 - Value\r\n"
         "Li Chen,Li,Chen,Pacific Rim Imports,Work,+1 415 555 0161 ::: +1 415 555 0164,* Mobile,+1 415 555 0163,"
         "Work Fax,+1 415 555 0162\r\n",
         {"LChen", "Chen", "Li", "Pacific Rim Imports", "",
          {{"+1 415 555 0161", kVoice, "Work"}, {"+1 415 555 0164", kVoice, "Work"},
           {"+1 415 555 0163", kVoice, "Mobile"}, {"+1 415 555 0162", kFax, "Work"}},
          2}},
        {"Thunderbird, names in any case",
         "first name,LAST NAME,Display Name,Work Phone,Home Phone,Fax Number,Mobile Number,Organization\r\n"
         "Jonas,Fischer,Jonas Fischer,+49 711 555 0120,,+49 711 555 0121,,Fischer Werkzeugbau GmbH\r\n",
         {"JFischer", "Fischer", "Jonas", "Fischer Werkzeugbau GmbH", "",
          {{"+49 711 555 0120", kVoice, "Work"}, {"+49 711 555 0121", kFax, ""}}}},
        {"a full name split at its last blank, modem and data numbers",
         "Name,Modem,Data,Phone\r\nBlue Moon BBS,555-0177,555-0176,555-0178\r\n",
         {"BBBS", "BBS", "Blue Moon", "", "",
          {{"555-0177", kData, ""}, {"555-0176", kData, ""}, {"555-0178", kVoice, ""}}}},
        {"a record ID column, unknown columns ignored",
         "E-mail Address,Record ID,Last Name,Birthday,Telephone\r\nsysop@acme.example,ACMEBBS,Acme Support,,555-0142\r\n",
         {"ACMEBBS", "Acme Support", "", "", "", {{"555-0142", kVoice, ""}}}},
    };
    for (const auto& c : cases) {
        contacts::ReadResult read = ReadContacts(c.file);
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
        // Comparing with a list of one also proves that the file gave exactly one contact.
        EXPECT_EQ(ViewsOf(read), std::vector<ContactView>{c.expected}) << c.name;
    }
}

TEST(CsvReader, missingColumnsAndShortRowsLeaveFieldsEmpty)
{
    // Rows may be shorter than the header, down to the lone 'Madonna'. They may also be longer if
    // the surplus is empty: Ada's row has five fields under three columns and still reads. A
    // surplus field with text in it fails, as the next test shows.
    contacts::ReadResult read = ReadContacts(
        "Full Name,Phone,Company\r\n"
        "Cher,555-0101\r\n"
        "Madonna\r\n"
        ",,Acme Rockets\r\n"
        "Ada Lovelace,555-0103,,,\r\n"
        "Zeta Works,555-0104,Zeta Works\r\n");
    ASSERT_TRUE(read.ok) << read.error;
    // Without a person's name the ID comes from the company: 'Acme Rockets' loses its blank and
    // its vowels after the first letter, which leaves 'AcmRckts'.
    const std::vector<ContactView> expected = {
        {"Cher", "Cher", "", "", "", {{"555-0101", kVoice, ""}}},
        {"Madonna", "Madonna", "", "", "", {}},
        {"AcmRckts", "", "", "Acme Rockets", "", {}},
        {"ALvlc", "Lovelace", "Ada", "", "", {{"555-0103", kVoice, ""}}},
        // A company's entry with the company as its name has no name of a person.
        {"ZtWrks", "", "", "Zeta Works", "", {{"555-0104", kVoice, ""}}},
    };
    EXPECT_EQ(ViewsOf(read), expected);
}

TEST(CsvReader, aBadRowSaysWhatAndWhere)
{
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"Name,Phone\r\nAda,555\r\n\"Smith,556\r\n", "line 3: unterminated quote"},
        {"Name,Notes\r\nAda,\"two\r\nlines\"\r\nBob,\"open\r\n", "line 4: unterminated quote"},
        {"Name,Phone\r\nAda,555\r\n\"Bob\" Smith,556\r\n", "line 3: text after a closing quote"},
        {"Name,Phone\r\nAda,555,extra\r\n", "line 2: 3 fields, the header has 2"},
    };
    for (const auto& c : cases) {
        contacts::ReadResult read = ReadContacts(c.file);
        EXPECT_FALSE(read.ok) << c.file;
        EXPECT_EQ(read.error, c.error) << c.file;
    }
}

TEST(CsvReader, filesWithoutANameOrPhoneColumnAreNotContacts)
{
    // The two binary texts need their explicit lengths, since a plain C string would end at the
    // first zero byte. The second has 'phone' and 'name' among its bytes and must still not pass
    // for a header. Its literal is split after \x7F because the E that follows would count as
    // another hex digit.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"blank lines", "\r\n\r\n"},
        {"a phone book's first bytes", std::string("SQLite format 3\0\x10\0\x01\x01", 21)},
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\0phone\0name", 20)},
        {"an unterminated quote in the header", "\"Name,Phone\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sniff(c.file), Format::Unknown) << c.name;
        contacts::ReadResult read = ReadContacts(c.file);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(read.error, "not a CSV or vCard file of contacts") << c.name;
    }
    // A header row of other columns is a CSV file, refused with the columns it has; one of
    // data says it is no header row.
    const struct {
        const char* file;
        const char* error;
    } refused[] = {
        {"Colour;Size\r\nred;L\r\n", "line 1: no column of a name, company or phone number among 'Colour', 'Size'"},
        {"E-mail Address\tBirthday\r\nann@example.com\t1970-01-01\r\n",
         "line 1: no column of a name, company or phone number among 'E-mail Address', 'Birthday'"},
        // Words about phones in a sentence are not a phone column.
        {"These are my notes, not a phone book.\r\n",
         "line 1: no column of a name, company or phone number among 'These are my notes', 'not a phone book.'"},
        {"\r\nJohn,Smith,555-0100\r\nAnn,Lee,555-0200\r\n",
         "line 2: no header row: a CSV file of contacts begins with the names of its columns, and this one begins "
         "with 'John', 'Smith', '555-0100'"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(Sniff(c.file), Format::Csv) << c.file;
        contacts::ReadResult read = ReadContacts(c.file);
        EXPECT_FALSE(read.ok) << c.file;
        // The refused flag tells these files from the ones above: they are recognised as CSV, but
        // their columns are no use.
        EXPECT_TRUE(read.refused) << c.file;
        EXPECT_EQ(read.error, c.error);
    }
    // A header alone is a phone book without entries.
    contacts::ReadResult headerOnly = ReadContacts("Last Name,Phone\r\n");
    // No rows is a success with an empty list, not an error.
    EXPECT_TRUE(headerOnly.ok);
    EXPECT_TRUE(headerOnly.contacts.empty());
}
