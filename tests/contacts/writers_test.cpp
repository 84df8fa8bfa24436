// The CSV and vCard writers: their formats, round trips to the same entries, and the notes
// on what a format cannot hold.
#include <gtest/gtest.h>

#include <cstring>

#include "contact_view.h"

namespace {

using Writer = std::string (*)(const std::vector<PhoneBookRecord>&, std::vector<std::string>*);

// Tests that loop over this table hold both formats to the same expectations. The name is more
// than a label for failures: the notes test builds its expected texts from it ("are not kept in a
// CSV file"), so it has to match the word each writer uses for its own format.
const struct {
    const char* name;
    Writer write;
} kWriters[] = {{"CSV", contacts::WriteCsv}, {"vCard", contacts::WriteVcard}};

// Keeps the order of the views. That order matters to the callers: the rows expected from WriteCsv
// follow it.
std::vector<PhoneBookRecord> RecordsOf(const std::vector<ContactView>& views)
{
    std::vector<PhoneBookRecord> records;
    for (const ContactView& view : views)
        records.push_back(RecordOf(view));
    return records;
}

}  // namespace

// Goes all the way round: view to record, record to text, text to entries, and back to views for
// the comparison. Only what a ContactView holds is compared.
TEST(ContactWriters, whatIsWrittenReadsBackToTheSameEntries)
{
    // Each entry strains something else: separators, quotes, backslashes and line breaks inside
    // values; four numbers sharing one location; a current number that is the last of eight (index
    // 7); entries with no numbers or hardly any text; and long values. Bytes above 0x7F grow in
    // UTF-8, so the twenty \xE9 take forty octets in the file. Bytes such as \x81 and \x9D, which
    // have no character in Windows-1252, must survive as well.
    const std::vector<ContactView> entries = {
        {"ACMEBBS", "Acme Support BBS", "", "Acme Modem Corporation", "Firmware updates in file area 3.\r\nSysop: Dana",
         {{"1-800-555-0142", kData, "Main"}, {"1-800-555-0143", kData, "Backup"}, {"1-800-555-0199", kVoice, "Sales"}}},
        {"HQ", "Head Office", "", "Telvane Communications Ltd", "Switchboard; ask for extension 400",
         {{"9,555-0400", kData, "HQ"}, {"9,555-0401", 3, "HQ"}, {"9,555-0402", kFax, "HQ"}, {"9,555-0403", kVoice, "HQ"}},
         3},
        {"Quoted", "O\"Neil, \\Jr; x", "\xDCnal", "Caf\xE9 \x80 \x81 \x9D \xFF",
         "line1\r\n\"quoted\", semi; back\\slash\r\n\r\n",
         {{"555-0101", kVoice, "Work"}, {"555-0102", kVoice, "Home"}, {"555-0103", kVoice, "Mobile"},
          {"555-0104", kFax, "Pager"}, {"555-0105", kVoice, "Car"}, {"555-0106", kVoice, ""},
          {"555-0107", 10, "work"}, {"555-0108", kData, "Node 1"}},
         7},
        {"TANAKA", "", "Yuki", "Studio Tanaka", "", {{"555-0171", kData, "Studio"}}},
        {"ACME", "", "", "Acme Rockets", "", {}},
        {"Defaults", "", "", "", "Settings for new entries", {}},
        {"LONG", std::string(20, 'L'), std::string(20, '\xE9'), std::string(50, '\x80'), std::string(128, 'c'),
         {{std::string(40, '5'), kVoice, "Teletype"}}},
    };
    for (const auto& writer : kWriters) {
        // A new list for each writer, so that a note from the first cannot count against the
        // second.
        std::vector<std::string> notes;
        std::string file = writer.write(RecordsOf(entries), &notes);
        contacts::ReadResult read = contacts::ReadContacts(file);
        // ASSERT leaves the test at once, so when the CSV text cannot be read the vCard writer is
        // not tried.
        ASSERT_TRUE(read.ok) << writer.name << ": " << read.error;
        EXPECT_EQ(ViewsOf(read), entries) << writer.name << ":\n" << file;
        // Equal entries are not enough: neither the writer nor the reader may report a loss where
        // there is none.
        EXPECT_TRUE(notes.empty()) << writer.name << ": " << testing::PrintToString(notes);
        EXPECT_TRUE(NotesOf(read).empty()) << writer.name << ": " << testing::PrintToString(NotesOf(read));
    }
}

TEST(ContactWriters, theCsvColumnsAsDocumented)
{
    std::vector<std::string> notes;
    std::string file = contacts::WriteCsv(
        RecordsOf({{"HQ", "Head Office", "", "Telvane, Ltd", "Ask for \"400\"",
                    {{"9,555-0400", kData, "HQ"}, {"555-0401", 3, ""}, {"555-0402", kVoice, "Home"}},
                    1},
                   {"FAX", "", "", "", "", {{"555-0403", kFax, "Work"}}}}),
        &notes);
    // There are three groups of phone columns because HQ has three numbers; FAX has one, so its
    // row ends in six empty cells. Cells holding a comma or a quote are quoted, with inner quotes
    // doubled. The asterisk marks the current number, index 1 counted from zero. In the first
    // literal the R of "Record" ends the escape \xBF; a heading starting with a hex digit, A to F
    // included, would be taken into it.
    EXPECT_EQ(file,
              "\xEF\xBB\xBFRecord ID,Last Name,First Name,Company,Notes,"
              "Phone 1 - Type,Phone 1 - Value,Phone 1 - Location,Phone 2 - Type,Phone 2 - Value,Phone 2 - Location,"
              "Phone 3 - Type,Phone 3 - Value,Phone 3 - Location\r\n"
              "HQ,Head Office,,\"Telvane, Ltd\",\"Ask for \"\"400\"\"\",Data,\"9,555-0400\",HQ,"
              "* Connection 3,555-0401,,Voice,555-0402,Home\r\n"
              "FAX,,,,,Fax,555-0403,Work,,,,,,\r\n");
    EXPECT_TRUE(notes.empty()) << testing::PrintToString(notes);
}

TEST(ContactWriters, theVcardLinesAsDocumentedFoldedAt75Octets)
{
    std::vector<std::string> notes;
    // The fold comes before a character of two octets that would end past octet 75.
    std::string comments = std::string(65, 'a') + "\xE9\xE9\xE9 and more";
    std::string file = contacts::WriteVcard(
        RecordsOf({{"HQ", "Head Office", "", "Telvane, Ltd", comments,
                    {{"9,555-0400", kData, "HQ"}, {"555-0401", 3, ""}, {"555-0402", kVoice, "Mobile"}},
                    2}}),
        &notes);
    // Splits at CRLF without joining folded lines, so that each physical line can be measured. A
    // last line without its CRLF fails here.
    std::vector<std::string> lines;
    for (size_t start = 0; start < file.size();) {
        size_t end = file.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << file;
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    // "NOTE:" and 65 letters make 70 octets and two accented characters bring them to 74; the
    // third would end at 76, so it moves to the next line behind one space. The location HQ
    // becomes a label tied to its number by the item1 prefix, while Mobile becomes CELL. Type code
    // 3 is written as MODEM with the code beside it, and PREF marks the current number, index 2.
    const std::vector<std::string> expected = {
        "BEGIN:VCARD",
        "VERSION:3.0",
        "N:Head Office;;;;",
        "FN:Head Office",
        "ORG:Telvane\\, Ltd",
        "NOTE:" + std::string(65, 'a') + "\xC3\xA9\xC3\xA9",
        " \xC3\xA9 and more",
        "item1.TEL;TYPE=MODEM:9,555-0400",
        "item1.X-ABLabel:HQ",
        "TEL;TYPE=MODEM;X-CONNECTION-TYPE=3:555-0401",
        "TEL;TYPE=CELL,VOICE,PREF:555-0402",
        "X-RECORD-ID:HQ",
        "END:VCARD",
    };
    EXPECT_EQ(lines, expected);
    // The limit leaves out the CRLF but counts the space that opens a continuation line.
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 75u) << line;
    EXPECT_TRUE(notes.empty()) << testing::PrintToString(notes);
}

TEST(ContactWriters, notesSayWhatTheFormatCannotHold)
{
    PhoneBookRecord settings = RecordOf({"MODEM", "Line", "", "", "", {{"555-0100", kData, "Work"}}});
    settings.baudRate = 57600;
    PhoneBookRecord host = RecordOf({"HOST", "Host", "", "", "", {{"555-0101", kData, ""}}});
    host.hostArea1[5] = 7;
    // The current number is index 2, the third, which holds only spaces. It counts as empty and is
    // left out, so the choice of current number is lost with it.
    PhoneBookRecord gaps = RecordOf({"GAPS", "Gaps", "", "", "",
                                     {{"", kData, "Work"}, {"555-0102", 150, ""}, {"  ", kVoice, ""}}, 2});
    PhoneBookRecord twin = RecordOf({"TWIN", "Twin", "", "", "", {}});
    PhoneBookRecord empty = RecordOf({"", "", "", "", "", {}});
    PhoneBookRecord lineBreak = RecordOf({"BREAK", "Two\r\nLines", "", "", "", {}});
    const std::vector<PhoneBookRecord> records = {settings, host, gaps, twin, twin, empty, lineBreak};
    for (const auto& writer : kWriters) {
        std::vector<std::string> notes;
        std::string file = writer.write(records, &notes);
        const std::string format = writer.name;
        // The order is checked too. The note on the empty entry comes first, although that record
        // is sixth, and names it by its place because it has no ID. The others follow the order of
        // the records, and numbers within an entry count from 1. Of the twins only the second gets
        // a note: its last letter gives way to a digit, TWIN to TWI1. The CRLF in the last name
        // turns into a single space.
        const std::vector<std::string> expected = {
            "entry 6: nothing to write (no ID, names, comments or numbers)",
            "MODEM: the connection and transfer settings are not kept in a " + format +
                " file: they read back as the defaults",
            "HOST: the host's own data is not kept in a " + format + " file",
            "GAPS: number 1 is empty and left out",
            "GAPS: the type of number 2 (code 150) reads back as fax",
            "GAPS: number 3 is empty and left out",
            "GAPS: the current number is not kept",
            "TWIN: the record ID reads back as 'TWI1'",
            "BREAK: the last name reads back as 'Two Lines'",
        };
        EXPECT_EQ(notes, expected) << writer.name << ":\n" << file;
    }
}
