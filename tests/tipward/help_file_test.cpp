// Reading topics from help files as writers leave them, and the help file that ships.
#include <gtest/gtest.h>

#include <string>

#include "help_file.h"
#include "test_paths.h"

// Checks the help file parser on text held in memory, then on the installed help file. Two tables
// feed FindHelpTopic: one of files whose topic must come back with exact title and text, one of
// files where the lookup must fail. A further test bounds the size of what comes back. The last
// one goes through ReadHelpFile first, so it alone needs a built installation.
TEST(TipwardHelpFile, readsTopicsAsAWriterLaysThemOut)
{
    struct Case {
        const char* what;
        // A std::string, because a row with a NUL needs its length given; a plain literal would
        // end at the NUL.
        std::string file;
        unsigned long context;
        const char* title;
        const char* text;
    };
    // Separators are written only when another text line follows, so trailing blank lines add
    // nothing. "[07]" parses as 0 * 10 + 7 = 7 and matches context 7, while "[70]" gives 70.
    const Case cases[] = {
        {"lines, paragraphs and list items",
         "[7] Title\nfirst line\nsecond line\n\nnext paragraph\n- item one\n- item two\n\n\n", 7, "Title",
         "first line second line\r\n\r\nnext paragraph\r\n- item one\r\n- item two"},
        {"CRLF line ends and a byte order mark", "\xEF\xBB\xBF[7]  Title \r\n  Text  \r\n", 7, "Title", "Text"},
        {"notes and text before the first topic", "intro\n# note\n[7] Title\n# writer's note\nText\n", 7, "Title",
         "Text"},
        {"the topic among others", "[6] Six\nA\n[7] Seven\nB\n[8] Eight\nC", 7, "Seven", "B"},
        {"the first of two with one number", "[7] First\nA\n[7] Second\nB\n", 7, "First", "A"},
        {"a damaged header ends the topic before it", "[7] Title\nText\n[x7] Broken\nMore\n", 7, "Title", "Text"},
        {"numbers compared as numbers", "[70] Seventy\nA\n[07] Seven\nB\n", 7, "Seven", "B"},
        {"control characters", std::string("[7] Ti\x01tle\nA\x00" "B\tC\x7f\n", 18), 7, "Ti tle", "A B C"},
        {"a last line without a line end", "[7] Title\nText", 7, "Title", "Text"},
    };
    for (const Case& c : cases) {
        HelpTopic topic;
        ASSERT_TRUE(FindHelpTopic(c.file, c.context, topic)) << c.what;
        EXPECT_EQ(topic.title, c.title) << c.what;
        EXPECT_EQ(topic.text, c.text) << c.what;
    }
}

TEST(TipwardHelpFile, findsNoTopicWhereAPartIsMissingOrDamaged)
{
    struct Case {
        const char* what;
        std::string file;
        unsigned long context;
    };
    // Rows with a bad number ask for the value a laxer parser would arrive at: 0 for "[]", 1234567
    // for the seven digits, where the parser takes at most five.
    const Case cases[] = {
        {"an empty file", "", 7},
        {"an unknown number", "[7] Title\nText\n", 8},
        {"no title", "[7]\nText\n", 7},
        {"no text", "[7] Title\n\n# only a note\n", 7},
        {"no closing bracket", "[7 Title\nText\n", 7},
        {"letters in the number", "[7a] Title\nText\n", 7},
        {"an empty number", "[] Title\nText\n", 0},
        {"a number too long to be one", "[1234567] Title\nText\n", 1234567},
        {"a header that does not start its line", " [7] Title\nText\n", 7},
        {"garbage", std::string("\x00\xff\xfe[\x01\x02]\n\x80\x81", 10), 7},
    };
    for (const Case& c : cases) {
        HelpTopic topic;
        EXPECT_FALSE(FindHelpTopic(c.file, c.context, topic)) << c.what;
    }
}

TEST(TipwardHelpFile, cutsHugeLinesShort)
{
    // Passed straight to FindHelpTopic, so ReadHelpFile's size limit plays no part. The title is
    // cut to 100 bytes and the text to 8000; the bounds below are looser, so those limits can
    // change somewhat.
    std::string file = "[7] " + std::string(50000, 'T') + "\n" + std::string(1000000, 'x') + "\n";
    HelpTopic topic;
    ASSERT_TRUE(FindHelpTopic(file, 7, topic));
    EXPECT_EQ(topic.title.find_first_not_of('T'), std::string::npos);
    EXPECT_LT(topic.title.size(), 1000u);
    EXPECT_EQ(topic.text.find_first_not_of('x'), std::string::npos);
    EXPECT_LT(topic.text.size(), 100000u);
}

TEST(TipwardHelpFile, theInstalledFileHasATopicForEveryDialog)
{
    // Titles must match the shipped file exactly; the F1 tests also rely on those of 5090, 5235
    // and 5245.
    const struct {
        unsigned long context;
        const char* title;
    } dialogs[] = {
        {5090, "Phone Book"},        {5235, "Search"},          {5240, "Sort By"},
        {5245, "Add Record"},        {5250, "Edit Record"},     {5255, "Terminal Settings"},
        {5260, "Select Protocol"},   {5263, "Function Keys"},   {5265, "ASCII Transfer Settings"},
        {5270, "Xmodem Settings"},   {5275, "Ymodem Settings"}, {5280, "Zmodem Settings"},
        {5285, "Kermit Settings"},   {5290, "Startup Script"},  {5295, "Restore Deleted Entries"},
    };
    // An unreadable file yields an empty string, so the first lookup below then fails.
    std::string file = ReadHelpFile(InstalledBinDir() + "\\tipward-help.txt");
    for (const auto& dialog : dialogs) {
        HelpTopic topic;
        ASSERT_TRUE(FindHelpTopic(file, dialog.context, topic)) << dialog.context;
        EXPECT_EQ(topic.title, dialog.title) << dialog.context;
        EXPECT_GT(topic.text.size(), 100u) << dialog.context;
    }
}
