// The entry list's lines, its scrolling width, and the current-record panel.
#include <cstring>

#include "browser_test_ids.h"
#include "dirstore.h"
#include "phone_book_fixture.h"

using Lines = std::vector<std::string>;

namespace {

// Checks what the Phone Book shows for known entries: the text and order of the lines, how far the
// list scrolls sideways, and the fields of the panel. The tests store entries, some with their
// serial settings replaced by WithSerial in a copy, then open the dialog through Select with a
// script whose steps read the controls. Expected widths are measured afresh in the dialog's own
// device context, so they hold for whatever font it has. Values that a step stores in a captured
// variable can be checked only after Select has returned.
PhoneBookRecord WithSerial(PhoneBookRecord record, uint16_t baud, uint16_t parity, uint16_t dataBits,
                           uint16_t stopBits)
{
    record.baudRate = baud;
    record.parity = parity;
    record.dataBits = dataBits;
    record.stopBits = stopBits;
    return record;
}

}  // namespace

TEST_F(PhoneBookTest, linesInEachOrderWithoutTrailingBlanks)
{
    // The blanks stand where one of the orders shows them: "Bob  " has to come out as "Jones, Bob"
    // and "ID3  " as "ID3". A missing first name also drops the comma, as in "Smith", while a
    // missing last name keeps it, as in ", Ann".
    AddEntries({Entry("ID3  ", "Smith   ", "", "Zeta  "), Entry("ID1", "", "Ann", "Acme Corp"),
                Entry("ID2", "Jones", "Bob  ", "")});
    const struct {
        const char* mode;
        const char* label;
        Lines lines;
    } cases[] = {
        {"600", "Record &ID", {"ID1", "ID2", "ID3"}},
        {"601", "&Name", {", Ann", "Jones, Bob", "Smith"}},
        {"602", "Co&mpany", {"", "Acme Corp", "Zeta"}},
    };
    // The entries are stored once; each round reopens the same book with another sort mode, which
    // must be set before Select.
    for (const auto& c : cases) {
        SetIniSortMode(c.mode);
        PhoneBookRecord caller = Entry("none");
        DialogScript script;
        script.WaitFor("Phone Book")
            .Inspect([&](const DialogView& book) {
                EXPECT_EQ(book.Items(IDC_PB_LIST), c.lines) << "order " << c.mode;
                EXPECT_EQ(book.Text(IDC_PB_SORT_LABEL), c.label) << "order " << c.mode;
            })
            .Click(IDCANCEL);
        Select(script, &caller);
    }
}

TEST_F(PhoneBookTest, theListScrollsAsWideAsItsWidestLongLine)
{
    SetIniSortMode("602");
    const std::string longName(50, 'W');
    AddEntries({Entry("A", "", "", "Short"), Entry("B", "", "", longName.c_str()), Entry("C", "", "", "WWWWWWWWWW")});
    PhoneBookRecord caller = Entry("A");
    LRESULT extent = 0;
    LONG listWidth = 0;
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([&](const DialogView& book) {
            HWND list = book.Control(IDC_PB_LIST);
            extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
            RECT client;
            GetClientRect(list, &client);
            listWidth = client.right;
            // The rule measures with the dialog's own device context, no font selected.
            HDC context = GetDC(book.Handle());
            TEXTMETRICA metrics;
            GetTextMetricsA(context, &metrics);
            SIZE size;
            GetTextExtentPoint32A(context, longName.c_str(), static_cast<int>(longName.size()), &size);
            ReleaseDC(book.Handle(), context);
            // One average character width is added to the text: a line measured at 550 with an
            // average of 7 needs an extent of 557.
            EXPECT_EQ(extent, size.cx + metrics.tmAveCharWidth);
        })
        .Click(IDCANCEL);
    Select(script, &caller);
    // Makes sure the long name really is wider than the list, without which the test would say
    // nothing about scrolling.
    EXPECT_GT(extent, listWidth);
}

// The fill measures a line by its characters: every byte value must come out as
// GetTextExtentPoint32 measures it in the dialog's device context.
TEST_F(PhoneBookTest, everyCharacterIsMeasuredAsTheTextExtentGivesIt)
{
    SetIniSortMode("602");
    // The blocks start at 1, 51, 101, 151, 201 and 251 and cover 1 to 255, the last one with five
    // characters. Zero is left out because it would end the text.
    for (int from = 1; from < 256; from += 50) {
        std::string company;
        for (int c = from; c < from + 50 && c < 256; ++c)
            company += static_cast<char>(c);
        // The list cuts trailing blanks; a last character that is one would not be measured.
        if (company.back() == ' ')
            company.back() = 'W';
        // Each block has a book of its own, so its line is the only one that can set the extent.
        std::string path = module_->Folder() + "widths-" + std::to_string(from) + ".pbk";
        PhoneBookRecord entry = Entry("A", "", "", "");
        // Copies the raw bytes and ends the text by hand, as memcpy adds no terminator. The field
        // needs room for 51 bytes in a full block.
        memcpy(entry.company, company.data(), company.size());
        entry.company[company.size()] = '\0';
        ASSERT_EQ(ADDPHONEBOOKENTRY(path.c_str(), &entry), 0) << "from " << from;
        PhoneBookRecord caller = Entry("A");
        DialogScript script;
        script.WaitFor("Phone Book")
            .Inspect([&](const DialogView& book) {
                HWND list = book.Control(IDC_PB_LIST);
                // The text is compared first, since a width means nothing if the list holds other
                // characters. A failure ends just this step, and the script still has its Cancel
                // to run.
                ASSERT_EQ(book.Items(IDC_PB_LIST), Lines{company}) << "from " << from;
                RECT client;
                GetClientRect(list, &client);
                HDC context = GetDC(book.Handle());
                TEXTMETRICA metrics;
                GetTextMetricsA(context, &metrics);
                SIZE size;
                GetTextExtentPoint32A(context, company.c_str(), static_cast<int>(company.size()), &size);
                ReleaseDC(book.Handle(), context);
                LONG width = size.cx + metrics.tmAveCharWidth;
                // An extent is set only when the line is wider than the client area. In a list 300
                // wide, a width of 301 gives 301, but 300 still fits and gives 0.
                EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), width > client.right ? width : 0)
                    << "from " << from;
            })
            .Click(IDCANCEL);
        Select(script, &caller, path);
    }
}

TEST_F(PhoneBookTest, narrowLinesLeaveTheListUnscrolled)
{
    AddEntries({Entry("A"), Entry("B")});
    PhoneBookRecord caller = Entry("A");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) {
            EXPECT_EQ(SendMessageA(book.Control(IDC_PB_LIST), LB_GETHORIZONTALEXTENT, 0, 0), 0);
        })
        .Click(IDCANCEL);
    Select(script, &caller);
}

TEST_F(PhoneBookTest, thePanelShowsTheCurrentEntry)
{
    // baudRate has 16 bits, so 115200 is held as 115200 - 65536 = 49664, and the panel has to show
    // the full rate again.
    PhoneBookRecord fast = WithSerial(Entry("FAST", "Turner", "Tina", "Speed Inc"), 49664, 2, 7, 2);
    lstrcpyA(fast.comments, "Night line");
    // Parity 9 and stop bits 1 have no text of their own, and each shows as "?" without disturbing
    // the other values.
    PhoneBookRecord oddValues = WithSerial(Entry("ODD"), 9600, 9, 8, 1);
    // Stop bits 0 are shown as 1, and parity 0 as N.
    PhoneBookRecord defaults = WithSerial(Entry("SLOW", "Slow"), 2400, 0, 8, 0);
    AddEntries({fast, oddValues, defaults});

    const struct {
        int line;
        const char* recordId;
        const char* name;
        const char* parameters;
    } cases[] = {
        {0, "FAST", "Turner, Tina", "115200/E/7/2"},
        {1, "ODD", "", "9600/?/8/?"},
        {2, "SLOW", "Slow", "2400/N/8/1"},
    };
    PhoneBookRecord caller = Entry("FAST");
    DialogScript script;
    script.WaitFor("Phone Book").Inspect([](const DialogView& book) {
        EXPECT_EQ(book.Text(IDC_PB_COMPANY), "Speed Inc");
        EXPECT_EQ(book.Text(IDC_PB_COMMENTS), "Night line");
        // The number is not set in this test; it is the one the fixture's entries carry.
        EXPECT_EQ(book.Text(IDC_PB_PHONE), "555-0100");
    });
    for (const auto& c : cases) {
        script.PickItem(IDC_PB_LIST, c.line).Inspect([c](const DialogView& book) {
            EXPECT_EQ(book.Text(IDC_PB_RECORD_ID), c.recordId);
            EXPECT_EQ(book.Text(IDC_PB_NAME), c.name) << c.recordId;
            EXPECT_EQ(book.Text(IDC_PB_PARAMETERS), c.parameters) << c.recordId;
        });
    }
    script.Click(IDCANCEL);
    Select(script, &caller);
}

// With type codes 100 and 200 alone, the panel must still fall back to phones[0] rather than stay
// empty, and after OK DllNumber() must be 0.
TEST_F(PhoneBookTest, anEntryWithOnlyFaxAndVoiceNumbersShowsItsFirst)
{
    PhoneBookRecord fax = Entry("FAX");
    // Has to cover both phones filled below.
    fax.phoneCount = 2;
    fax.phones[0].typeCode = 100;
    lstrcpyA(fax.phones[0].number, "555-0111");
    fax.phones[1].typeCode = 200;
    lstrcpyA(fax.phones[1].number, "555-0122");
    AddEntries({fax});
    PhoneBookRecord caller = Entry("FAX");
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& book) { EXPECT_EQ(book.Text(IDC_PB_PHONE), "555-0111"); })
        .Click(IDOK);
    Select(script, &caller);
    EXPECT_EQ(DllNumber(), 0);
}
