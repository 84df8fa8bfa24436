// vCard files of contacts: versions 2.1, 3.0 and 4.0, folding, escapes, kinds of numbers.
#include <gtest/gtest.h>

#include "contact_view.h"

using contacts::Format;
using contacts::ReadContacts;
using contacts::Sniff;

namespace {

// Gives ReadContacts vCard texts of versions 2.1, 3.0 and 4.0 and compares the contacts, notes,
// line numbers and errors that come back. Crlf lets most cards be written with plain \n and turns
// each into the CRLF that vCard files use. The tests go from whole example cards through escapes,
// grouped labels and nested cards to broken files. Sniff is checked as well, since a card has to
// be recognised before it can be read.
std::string Crlf(const std::string& lines)
{
    std::string out;
    for (char c : lines) {
        // Text that already has CRLF would get a second carriage return, so the version 2.1
        // example, written with its own line ends, does not go through here.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

TEST(VcardReader, theExamplesOfTheStandardsInEachVersion)
{
    // A folded line goes on after a line break and one blank, and that blank is removed: the
    // note's second line starts with two, so one stays between '1715' and 'EST'. A
    // quoted-printable soft break is just the '=' and the line end, so the blank before 'Zeile'
    // belongs to the text.
    const struct {
        const char* name;
        std::string file;
        // The extension of a tel: URI is appended, so ';ext=102' becomes ' x102'. 'cell' wins over
        // 'work' and gives 'Mobile'. In the 2.1 card PREF stands on the third number, so
        // currentPhone is 2, counted from 0. Properties without a field in the record, such as GEO
        // or URL, leave no trace.
        ContactView expected;
    } cases[] = {
        {"RFC 6350, version 4.0: folded lines, quoted TYPE lists, tel: URIs",
         Crlf("BEGIN:VCARD\n"
              "VERSION:4.0\n"
              "FN:Simon Perreault\n"
              "N:Perreault;Simon;;;ing. jr,M.Sc.\n"
              "BDAY:--0203\n"
              "ANNIVERSARY:20090808T1430-0500\n"
              "GENDER:M\n"
              "LANG;PREF=1:fr\n"
              "LANG;PREF=2:en\n"
              "ORG;TYPE=work:Viagenie\n"
              "ADR;TYPE=work:;Suite D2-630;2875 Laurier;\n"
              " Quebec;QC;G1V 2M2;Canada\n"
              "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\n"
              "TEL;VALUE=uri;TYPE=\"work,cell,voice,video,text\":tel:+1-418-262-6501\n"
              "EMAIL;TYPE=work:simon.perreault@viagenie.ca\n"
              "GEO;TYPE=work:geo:46.772673,-71.282945\n"
              "KEY;TYPE=work;VALUE=uri:\n"
              " http://www.viagenie.ca/simon.perreault/simon.asc\n"
              "TZ:-0500\n"
              "URL;TYPE=home:http://nomis80.org\n"
              "NOTE:This fax number is operational 0800 to 1715\n"
              "  EST\\, Mon-Fri.\n"
              "END:VCARD\n"),
         {"SPrrlt", "Perreault", "Simon", "Viagenie", "This fax number is operational 0800 to 1715 EST, Mon-Fri.",
          {{"+1-418-656-9254 x102", kVoice, "Work"}, {"+1-418-262-6501", kVoice, "Mobile"}}}},
        {"RFC 2426, version 3.0: no N, so the formatted name is split",
         Crlf("BEGIN:vCard\n"
              "VERSION:3.0\n"
              "FN:Frank Dawson\n"
              "ORG:Lotus Development Corporation\n"
              "ADR;TYPE=WORK,POSTAL,PARCEL:;;6544 Battleford Drive\n"
              " ;Raleigh;NC;27613-3502;U.S.A.\n"
              "TEL;TYPE=VOICE,MSG,WORK:+1-919-676-9515\n"
              "TEL;TYPE=FAX,WORK:+1-919-676-9564\n"
              "EMAIL;TYPE=INTERNET,PREF:Frank_Dawson@Lotus.com\n"
              "URL:http://home.earthlink.net/~fdawson\n"
              "END:vCard\n"),
         {"FDawson", "Dawson", "Frank", "Lotus Development Corporation", "",
          {{"+1-919-676-9515", kVoice, "Work"}, {"+1-919-676-9564", kFax, "Work"}}}},
        {"version 2.1: bare types, quoted-printable with soft line breaks, character sets",
         "BEGIN:VCARD\r\n"
         "VERSION:2.1\r\n"
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen\r\n"
         "ORG;CHARSET=ISO-8859-1:Caf\xE9 M\xFCller\r\n"
         "TEL;WORK;FAX:+49 30 1234\r\n"
         "TEL;HOME;VOICE:+49 30 5678\r\n"
         "TEL;MODEM;PREF:+49 30 9999\r\n"
         "NOTE;QUOTED-PRINTABLE:Erste Zeile=0D=0AZweite=\r\n"
         " Zeile\r\n"
         "END:VCARD\r\n",
         {"JM\xFCller", "M\xFCller", "J\xFCrgen", "Caf\xE9 M\xFCller", "Erste Zeile\r\nZweite Zeile",
          {{"+49 30 1234", kFax, "Work"}, {"+49 30 5678", kVoice, "Home"}, {"+49 30 9999", kData, ""}},
          2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sniff(c.file), Format::Vcard) << c.name;
        contacts::ReadResult read = ReadContacts(c.file);
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_EQ(ViewsOf(read), std::vector<ContactView>{c.expected}) << c.name;
    }
}

TEST(VcardReader, escapesNamesAndLabels)
{
    contacts::ReadResult read = ReadContacts(Crlf(
        "\xEF\xBB\xBF\n"
        "BEGIN:VCARD\n"
        "VERSION:3.0\n"
        "N:O'Brien\\, Jr.;Pat;;;\n"
        "ORG:Smith\\; Wesson\\, Ltd;Sales\n"
        "NOTE:one\\ntwo\\\\three\\,four\n"
        "item1.TEL;type=pref:555-0001\n"
        "item1.X-ABLabel:Night line\n"
        "item2.TEL;TYPE=FAX:555-0002\n"
        "item2.X-ABLabel:_$!<WorkFAX>!$_\n"
        "TEL;TYPE=MODEM;X-CONNECTION-TYPE=3:555-0003\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "VERSION:3.0\n"
        "N:Doe,Roe;Jane;;;\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "VERSION:4.0\n"
        "FN:Acme Rockets\n"
        "ORG:Acme Rockets\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "VERSION:4.0\n"
        "FN:Mary Ann Evans\n"
        "END:VCARD\n"));
    ASSERT_TRUE(read.ok) << read.error;
    // An escaped comma or semicolon is part of the text; a bare one separates. So 'Doe,Roe' is two
    // last names joined by a blank, and 'Sales', after a bare semicolon in ORG, is not part of the
    // company. X-CONNECTION-TYPE=3 sets the type code to 3 where MODEM alone gives kData. A
    // formatted name equal to the company leaves the person's name empty.
    const std::vector<ContactView> expected = {
        {"P'Brn,Jr", "O'Brien, Jr.", "Pat", "Smith; Wesson, Ltd", "one\r\ntwo\\three,four",
         {{"555-0001", kVoice, "Night li"}, {"555-0002", kFax, "Work"}, {"555-0003", 3, ""}}},
        {"JDoeRoe", "Doe Roe", "Jane", "", "", {}},
        {"AcmRckts", "", "", "Acme Rockets", "", {}},
        {"MEvans", "Evans", "Mary Ann", "", "", {}},
    };
    EXPECT_EQ(ViewsOf(read), expected);
    EXPECT_EQ(NotesOf(read), std::vector<std::string>{"location of number 1 cut to 8 characters"});
    ASSERT_EQ(read.contacts.size(), 4u);
    EXPECT_EQ(read.contacts[1].line, 13u);
}

TEST(VcardReader, aCardInsideACardIsPassedOver)
{
    // The inner END:VCARD must close just the inner card. The number after it, 555-0002, still
    // belongs to Big Boss, while Friday's name and 555-0001 go to no contact at all.
    contacts::ReadResult read = ReadContacts(Crlf(
        "BEGIN:VCARD\n"
        "VERSION:2.1\n"
        "N:Boss;Big\n"
        "AGENT:\n"
        "BEGIN:VCARD\n"
        "VERSION:2.1\n"
        "N:Friday;Girl\n"
        "TEL:555-0001\n"
        "END:VCARD\n"
        "TEL:555-0002\n"
        "END:VCARD\n"));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(ViewsOf(read), std::vector<ContactView>({{"BBoss", "Boss", "Big", "", "", {{"555-0002", kVoice, ""}}}}));
}

TEST(VcardReader, aBrokenFileSaysWhatAndWhere)
{
    const struct {
        std::string file;
        const char* error;
    } cases[] = {
        {Crlf("BEGIN:VCARD\nFN:Ann Lee\nEND:VCARD\nBEGIN:VCARD\nFN:Bob\n"), "line 4: the card has no END:VCARD"},
        {Crlf("BEGIN:VCARD\nFN:Ann Lee\nEND:VCARD\n\nGarbage\n"), "line 5: text outside a card"},
    };
    for (const auto& c : cases) {
        contacts::ReadResult read = ReadContacts(c.file);
        EXPECT_FALSE(read.ok) << c.file;
        EXPECT_EQ(read.error, c.error) << c.file;
    }
    // Other text before the first BEGIN:VCARD means the file is not taken for a vCard, but blank
    // lines, even with spaces in them, are skipped, and upper or lower case does not matter.
    EXPECT_EQ(Sniff("FN:Ann\r\nBEGIN:VCARD\r\n"), Format::Unknown);
    EXPECT_EQ(Sniff("\r\n  \r\nbegin:vcard\r\n"), Format::Vcard);
}
