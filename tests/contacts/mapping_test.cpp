// Contacts into records: code page 1252, cut texts, at most eight numbers, unique IDs.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "contact_view.h"

using contacts::ReadContacts;

// Checks how the texts of a contact end up in the fixed fields of a PhoneBookRecord, with small
// CSV files as the way in. Each loss, such as a replaced character, a cut text, a surplus number
// or a changed ID, has to show up twice: in the record and in the contact's notes. One test
// compares a whole record with RecordOf's to cover the fields no file sets. The last test calls
// MakeUniqueId directly, with sets of taken IDs.
TEST(ContactMapping, textBecomesCodePage1252AndWhatItCannotHoldIsNoted)
{
    contacts::ReadResult read = ReadContacts(
        "First Name,Last Name,Company,Phone\r\n"
        "Zo\xC3\xAB,M\xC3\xBCller,\xC5\x81\xC3\xB3" "d\xC5\xBA Caf\xC3\xA9 \xE2\x82\xAC \xC2\x81,555\r\n"
        "Bad\xFF\xC3,N\xC3\xB8rd,\xF0\x9F\x93\x9E Phones,556\r\n");
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.contacts.size(), 2u);
    ContactView first = ViewOf(read.contacts[0].record);
    EXPECT_EQ(first.firstName, "Zo\xEB");
    EXPECT_EQ(first.lastName, "M\xFCller");
    // The euro sign has a byte of its own in 1252; U+0081 is the byte Windows gives it.
    EXPECT_EQ(first.company, "?\xF3" "d? Caf\xE9 \x80 \x81");
    // Just the two letters without a place in 1252 are noted; the accented letters, the euro sign
    // and U+0081 were converted without loss.
    EXPECT_EQ(read.contacts[0].notes,
              std::vector<std::string>({"'\xC5\x81' in the company became '?'", "'\xC5\xBA' in the company became '?'"}));
    ContactView second = ViewOf(read.contacts[1].record);
    // \xFF cannot occur in UTF-8, and \xC3 lacks its second byte because a comma follows. Each
    // becomes one '?', but they share a single note. The four valid bytes of the emoji in the
    // company are one character and so one '?'.
    EXPECT_EQ(second.firstName, "Bad??");
    EXPECT_EQ(second.lastName, "N\xF8rd");
    EXPECT_EQ(second.company, "? Phones");
    EXPECT_EQ(read.contacts[1].notes,
              std::vector<std::string>({"bytes that are not UTF-8 in the first name became '?'",
                                        "'\xF0\x9F\x93\x9E' in the company became '?'"}));
}

TEST(ContactMapping, longTextsAreCutToTheirFieldsAndSaySo)
{
    // Every text is longer than its field, the first name by a single character: 21 against 20.
    // 'Switchboard' is no known kind of number, so it is kept as the location and cut to eight.
    const std::string last(25, 'L'), first(21, 'F'), company(60, 'C'), number(45, '5'), location = "Switchboard";
    std::string comments;
    for (int i = 0; i < 20; ++i)
        comments += "line " + std::to_string(i) + "\n";
    contacts::ReadResult read = ReadContacts("Last Name,First Name,Company,Notes,Phone 1 - Type,Phone 1 - Value\r\n" +
                                             last + "," + first + "," + company + ",\"" + comments + "\"," + location +
                                             "," + number + "\r\n");
    ASSERT_TRUE(read.ok) << read.error;
    ContactView view = ViewOf(read.contacts.at(0).record);
    EXPECT_EQ(view.lastName, last.substr(0, 20));
    EXPECT_EQ(view.firstName, first.substr(0, 20));
    EXPECT_EQ(view.company, company.substr(0, 50));
    // The limit applies after line breaks have grown to CRLF: the 150 bytes given here would be
    // 170 by then, and 128 are kept.
    EXPECT_EQ(view.comments.size(), 128u);
    EXPECT_EQ(view.comments.substr(0, 16), "line 0\r\nline 1\r\n");
    EXPECT_EQ(view.phones, std::vector<PhoneView>({{number.substr(0, 40), kVoice, "Switchbo"}}));
    EXPECT_EQ(read.contacts[0].notes,
              std::vector<std::string>({"last name cut to 20 characters", "first name cut to 20 characters",
                                        "company cut to 50 characters", "comments cut to 128 characters",
                                        "number 1 cut to 40 characters", "location of number 1 cut to 8 characters"}));
}

TEST(ContactMapping, theFirstEightNumbersInFileOrderAndTheRestLeftOut)
{
    // Builds ten columns with the numbers 555-0111 to 555-0120. The first eight, up to 555-0118,
    // are kept, and the note has to name the last two.
    std::string header = "Name", row = "Ten Numbers";
    for (int i = 1; i <= 10; ++i) {
        header += ",Phone " + std::to_string(i) + " - Value";
        row += ",555-01" + std::to_string(10 + i);
    }
    contacts::ReadResult read = ReadContacts(header + "\r\n" + row + "\r\n");
    ASSERT_TRUE(read.ok) << read.error;
    ContactView view = ViewOf(read.contacts.at(0).record);
    // Asserted first, since the loop indexes eight phones.
    ASSERT_EQ(view.phones.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(view.phones[i].number, "555-01" + std::to_string(11 + i)) << "number " << i + 1;
    EXPECT_EQ(read.contacts[0].notes, std::vector<std::string>{"9th and later numbers left out: 555-0119, 555-0120"});
}

TEST(ContactMapping, everyOtherFieldComesFromTheDefaultRecord)
{
    contacts::ReadResult read = ReadContacts("Name,Phone\r\nAnn Lee,555\r\n,556\r\n");
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.contacts.size(), 2u);
    PhoneBookRecord expected = RecordOf({"ALee", "Lee", "Ann", "", "", {{"555", kVoice, ""}}});
    // Compares whole records, so a field that differs from the defaults fails here even if no view
    // shows it. It works because RecordOf zeroes its record before filling it.
    EXPECT_EQ(std::memcmp(&read.contacts[0].record, &expected, sizeof expected), 0);
    // No name and no company: the default record's ID.
    EXPECT_STREQ(read.contacts[1].record.recordId, "Default");
    EXPECT_STREQ(read.contacts[1].record.protocolName, "ZMODEM");
    EXPECT_EQ(read.contacts[1].record.baudRate, 2400);
}

TEST(ContactMapping, duplicateNamesGetUniqueRecordIds)
{
    // Every row leads to 'JSmith' except Jane's, which brings its own ID. The second John gets
    // 'JSmit1'; the third finds 1 and 2 taken and gets 'JSmit3'; Jo, with the same initial, gets
    // 'JSmit4'.
    contacts::ReadResult read = ReadContacts(
        "Record ID,First Name,Last Name\r\n"
        ",John,Smith\r\n"
        ",John,Smith\r\n"
        "JSmit2,Jane,Smith\r\n"
        ",John,Smith\r\n"
        ",Jo,Smith\r\n");
    ASSERT_TRUE(read.ok) << read.error;
    std::vector<std::string> ids;
    for (const ContactView& view : ViewsOf(read))
        ids.push_back(view.recordId);
    EXPECT_EQ(ids, std::vector<std::string>({"JSmith", "JSmit1", "JSmit2", "JSmit3", "JSmit4"}));
    EXPECT_EQ(read.contacts[1].notes, std::vector<std::string>{"record ID 'JSmith' was taken, so it became 'JSmit1'"});
    // An ID given in the file and still free is used as it is, without a note.
    EXPECT_TRUE(read.contacts[2].notes.empty());
}

TEST(ContactMapping, uniqueIdsReplaceTheLastCharactersWithASuffix)
{
    // The number replaces as many last characters as it has digits, so the ID does not grow. With
    // 'AB' and A1 to A9 taken, '10' replaces both letters. An ID over eight characters is cut even
    // when nothing is taken.
    const struct {
        const char* id;
        std::set<std::string> taken;
        const char* unique;
    } cases[] = {
        {"JSmith", {}, "JSmith"},
        {"JSmith", {"JSmith"}, "JSmit1"},
        {"JFtzgrld", {"JFtzgrld", "JFtzgrl1"}, "JFtzgrl2"},
        {"AB", {"AB", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"}, "10"},
        {"TooLongAnId", {}, "TooLongA"},
    };
    for (const auto& c : cases) {
        // MakeUniqueId keeps no list of its own: it asks the caller's function about each
        // candidate.
        std::string unique = contacts::MakeUniqueId(c.id, [&](const std::string& id) { return c.taken.count(id) > 0; });
        EXPECT_EQ(unique, c.unique) << c.id;
    }
    std::set<std::string> taken = {"JSmith"};
    for (int i = 1; i <= 9; ++i)
        taken.insert("JSmit" + std::to_string(i));
    // With 1 to 9 taken the suffix needs two digits, so one more letter gives way: 'JSmit9' is
    // followed by 'JSmi10'.
    EXPECT_EQ(contacts::MakeUniqueId("JSmith", [&](const std::string& id) { return taken.count(id) > 0; }), "JSmi10");
}
