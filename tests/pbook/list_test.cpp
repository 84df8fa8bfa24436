// pbook list, find and show over a small book: orders, CSV quoting, case-blind finds,
// every field, and names of code page 1252 printed as UTF-8.
#include "pbook_fixture.h"

#include <windows.h>

#include <algorithm>

namespace {

// The tests run list, find and show over three entries saved in neither ID, name nor company
// order, so a sort that did nothing would be noticed. The records hold code page 1252 bytes while
// the expected output is UTF-8, so each comparison with the MUELLER entry also checks the
// conversion. list and find share the same line for an entry, kept as one constant each; show is
// compared field by field. The escape test adds an entry of its own on top of those from SetUp.
class PbookListing : public PbookTest {
protected:
    void SetUp() override
    {
        AddEntries(Book(), {
            MakeEntry("ZED", "Zimmer", "Anna", "Acme, \"Best\" Tools", {{"555-0101", 0, "Work"}}),
            MakeEntry("abel", "Young", "Bob", "Beta Co", {{"555-0102", 200, "Home"}}),
            // Müller, Jürgen, Büro in code page 1252.
            MakeEntry("MUELLER", "M\xFCller", "J\xFCrgen", "Zeta",
                      {{"+49 30 1234", 100, "B\xFCro"}, {"+49 30 1235", 3, ""}, {"555-0199", 200, "Mobile"}}),
        });
    }
};

// A line ends in the entry's first number only: MUELLER has three, and just +49 30 1234 appears.
const char kZed[] = "ZED\tZimmer\tAnna\tAcme, \"Best\" Tools\t555-0101";
const char kAbel[] = "abel\tYoung\tBob\tBeta Co\t555-0102";
const char kMueller[] = "MUELLER\tM\xC3\xBCller\tJ\xC3\xBCrgen\tZeta\t+49 30 1234";

TEST_F(PbookListing, listsOneLineAnEntryInTheOrderAsked)
{
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> lines;
    };
    // Sorting by ID ignores letter case, as "abel" comes before "MUELLER" although small letters
    // follow capitals in byte order; it is also the order without options. By name the last names
    // decide: Müller, Young, Zimmer. In CSV a field with a comma or a quote is put in quotes and
    // its own quotes are doubled, while the tab-separated lines leave it as it is.
    const Case cases[] = {
        {{}, {kAbel, kMueller, kZed}},
        {{"--by", "id"}, {kAbel, kMueller, kZed}},
        {{"--by", "name"}, {kMueller, kAbel, kZed}},
        {{"--by", "company"}, {kZed, kAbel, kMueller}},
        {{"--csv"},
         {"Record ID,Last Name,First Name,Company,Phone", "abel,Young,Bob,Beta Co,555-0102",
          "MUELLER,M\xC3\xBCller,J\xC3\xBCrgen,Zeta,+49 30 1234", "ZED,Zimmer,Anna,\"Acme, \"\"Best\"\" Tools\",555-0101"}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> arguments = {"list", Book()};
        arguments.insert(arguments.end(), test.options.begin(), test.options.end());
        PbookRun run = RunPbook(arguments);
        std::string context = test.options.empty() ? "no options" : test.options[0];
        EXPECT_EQ(run.status, 0u) << context << "\n" << Described(run);
        EXPECT_EQ(Lines(run.out), test.lines) << context << "\n" << Described(run);
        EXPECT_EQ(run.err, "") << context;
    }
}

TEST_F(PbookListing, findsTextInTheRecordIdNameCompanyOrANumberLetterCaseIgnored)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A name is found both as "first last" and as "last, first". "30 1235" is MUELLER's second
    // number, so the search goes beyond the one that list prints. "555-010" fits 555-0102 and
    // 555-0101 but not 555-0199, and its two hits come in record ID order.
    const Case cases[] = {
        {"zed", {kZed}},
        {"YOUNG", {kAbel}},
        {"bob young", {kAbel}},
        {"Zimmer, A", {kZed}},
        {"beta", {kAbel}},
        {"30 1235", {kMueller}},
        {"555-010", {kAbel, kZed}},
        {"M\xC3\x9CLLER", {kMueller}},  // "MÜLLER": letters beyond ASCII too
    };
    for (const Case& test : cases) {
        PbookRun run = RunPbook({"find", Book(), test.text});
        EXPECT_EQ(run.status, 0u) << test.text << "\n" << Described(run);
        EXPECT_EQ(Lines(run.out), test.lines) << test.text << "\n" << Described(run);
    }
}

TEST_F(PbookListing, findingNothingSaysSoOnStandardErrorWithStatus1)
{
    for (const char* text : {"nobody", "\xC5\x81"}) {  // "Ł" cannot be in a record at all
        PbookRun run = RunPbook({"find", Book(), text});
        EXPECT_EQ(run.status, 1u) << text << "\n" << Described(run);
        EXPECT_EQ(run.out, "") << text;
        // The message gives the search text back in the same UTF-8 bytes, even when no record
        // could hold it.
        EXPECT_EQ(run.err, "pbook: " + Book() + ": no entry holds '" + text + "'\n") << text;
    }
}

TEST_F(PbookListing, showsEveryFieldAndTheNumbersWithTheirTypes)
{
    PbookRun run = RunPbook({"show", Book(), "MUELLER"});
    ASSERT_EQ(run.status, 0u) << Described(run);
    std::vector<std::string> lines = Lines(run.out);
    // Without ten lines, begin() + 10 below would run past the end of the vector.
    ASSERT_GE(lines.size(), 10u) << Described(run);
    std::vector<std::string> head(lines.begin(), lines.begin() + 10);
    // An empty field keeps its tab, as after "Comments" and "user3", so the columns stay in place.
    // The type numbers from SetUp appear as words: 100 is fax, 3 is user3 and 200 is voice.
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Record ID\tMUELLER", "Last name\tM\xC3\xBCller", "First name\tJ\xC3\xBCrgen", "Company\tZeta",
                        "Comments\t", "Phone count\t3", "Current phone\t1", "Phone 1\t+49 30 1234\tfax\tB\xC3\xBCro",
                        "Phone 2\t+49 30 1235\tuser3\t", "Phone 3\t555-0199\tvoice\tMobile"}))
        << Described(run);
    // These are looked for anywhere in the output, so their order is left open.
    for (const char* line : {"Baud rate\t2400", "Parity\tnone", "Stop bits\t1", "Flow control\thardware",
                             "Protocol\tZMODEM", "Default connect\tcall"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << Described(run);
    }
}

TEST_F(PbookListing, showsOnlyTheExactRecordIdElseStatus1)
{
    // "ABEL" differs from "abel" in letter case only: show needs the exact ID where find would
    // match. "MUELLERX" shows that a longer ID does not match by its beginning.
    for (const char* recordId : {"NOPE", "ABEL", "MUELLERX"}) {
        PbookRun run = RunPbook({"show", Book(), recordId});
        EXPECT_EQ(run.status, 1u) << recordId << "\n" << Described(run);
        EXPECT_EQ(run.out, "") << recordId;
        EXPECT_NE(run.err.find(std::string("no entry has the record ID ") + recordId), std::string::npos)
            << recordId << "\n" << Described(run);
    }
}

TEST_F(PbookListing, showEscapesLineBreaksSoThatEachFieldStaysOneLine)
{
    PhoneBookRecord entry = MakeEntry("NOTES", "Notes", "", "");
    // The line break would split the field over two lines, and the tab would look like the one
    // after the field's name. The backslash is doubled, so a real one can be told from the start
    // of an escape.
    lstrcpyA(entry.comments, "first\r\nsecond\tthird \\ end");
    AddEntries(Book(), {entry});
    PbookRun run = RunPbook({"show", Book(), "NOTES"});
    ASSERT_EQ(run.status, 0u) << Described(run);
    std::vector<std::string> lines = Lines(run.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Comments\tfirst\\r\\nsecond\\tthird \\\\ end"), lines.end())
        << Described(run);
}

}  // namespace
