// A CSV and a vCard file of contacts through the Phone Book dialog: browsed, never changed.
#include "browser_test_ids.h"
#include "phone_book_fixture.h"
#include "test_paths.h"

// Runs one dialog script over the same four contacts, written first as CSV and then as vCard. Both
// formats share one set of expected values, so they must give the same list, panel and returned
// record; the file name in each message tells which one failed. The script goes from the opening
// list to a tab, then a search, then OK, and each step starts from the selection the step before
// it left.
TEST_F(PhoneBookTest, aContactsFileIsBrowsedWithItsTabsAndSearchAndOkHandsBackTheEntry)
{
    // In file order; the list shows them in record ID order.
    const struct {
        const char* name;
        // Also what the file must still hold at the end, compared with its CRLF line ends.
        const char* contents;
    } files[] = {
        {"contacts.csv",
         "First Name,Last Name,Company,Mobile Phone,Modem\r\n"
         "Dora,Quinn,Delta Air,555-0104,\r\n"
         "Ann,Lee,Alpha Ltd,555-0101,555-0111\r\n"
         "Sam,Young,Sigma Corp,,555-0119\r\n"
         "Bob,Ray,,555-0102,\r\n"},
        {"contacts.vcf",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Quinn;Dora;;;\r\nORG:Delta Air\r\nTEL;TYPE=CELL:555-0104\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nORG:Alpha Ltd\r\nTEL;TYPE=CELL:555-0101\r\n"
         "TEL;TYPE=MODEM:555-0111\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Young;Sam;;;\r\nORG:Sigma Corp\r\nTEL;TYPE=modem:555-0119\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Ray;Bob\r\nTEL;CELL:555-0102\r\nEND:VCARD\r\n"},
    };
    for (const auto& file : files) {
        std::string path = module_->Folder() + file.name;
        WriteWholeFile(path, file.contents);
        PhoneBookRecord caller = Entry("HOST");
        DialogScript script;
        script.WaitFor("Phone Book")
            .Inspect([&](const DialogView& book) {
                // The record IDs are made from the first initial and the last name: Dora Quinn
                // becomes DQuinn. She is first in the file but third here.
                EXPECT_EQ(book.Items(IDC_PB_LIST), std::vector<std::string>({"ALee", "BRay", "DQuinn", "SYoung"}))
                    << file.name;
                for (int id : {IDC_PB_ADD, IDC_PB_EDIT, IDC_PB_SORT, IDC_PB_DELETE})
                    EXPECT_FALSE(book.IsEnabled(id)) << file.name << ", control " << id;
                EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), "ALee") << file.name;
            })
            .MouseClick(IDC_PB_TAB_ST)
            .Inspect([&](const DialogView& book) {
                EXPECT_EQ(book.Selection(IDC_PB_LIST), 3) << file.name;
                EXPECT_EQ(book.Text(IDC_PB_NAME), "Young, Sam") << file.name;
                EXPECT_EQ(book.Text(IDC_PB_COMPANY), "Sigma Corp") << file.name;
            })
            .Click(IDC_PB_SEARCH)
            .WaitFor("Search")
            .SetText(IDC_SEARCH_TEXT, "dq")
            .Click(IDOK)
            .WaitFor("Phone Book")
            .Inspect([&](const DialogView& book) {
                // Lower-case "dq" finds DQuinn: the search ignores letter case.
                EXPECT_EQ(book.Selection(IDC_PB_LIST), 2) << file.name;
                EXPECT_EQ(book.Text(IDC_PB_NAME), "Quinn, Dora") << file.name;
            })
            .Click(IDOK);
        EXPECT_EQ(Select(script, &caller, path), 1) << file.name;
        EXPECT_STREQ(caller.recordId, "DQuinn") << file.name;
        EXPECT_STREQ(caller.lastName, "Quinn") << file.name;
        EXPECT_STREQ(caller.firstName, "Dora") << file.name;
        EXPECT_STREQ(caller.company, "Delta Air") << file.name;
        // Dora has no modem number in either file, and the empty CSV field must not count as a
        // second phone.
        EXPECT_EQ(caller.phoneCount, 1) << file.name;
        EXPECT_STREQ(caller.phones[0].number, "555-0104") << file.name;
        EXPECT_EQ(caller.phones[0].typeCode, 200) << file.name;
        EXPECT_STREQ(caller.phones[0].location, "Mobile") << file.name;
        EXPECT_EQ(ReadWholeFile(path), file.contents) << file.name;
    }
}
