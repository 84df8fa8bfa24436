// The editor's pure routines: type positions and codes, character removal and the text
// rule of the record ID proposal.
#include <gtest/gtest.h>

#include "editor/editor.h"

TEST(EditorRoutines, typePositionsAndCodesMapBothWays)
{
    const struct {
        int position;
        uint16_t code;
    } cases[] = {{0, 0}, {1, 1}, {6, 6}, {10, 10}, {11, 100}, {12, 200}};
    for (const auto& c : cases) {
        EXPECT_EQ(TypeIndexToCode(c.position), c.code) << "position " << c.position;
        EXPECT_EQ(TypeCodeToIndex(c.code), c.position) << "code " << c.code;
    }
    // Codes between the connection types and fax fall to the nearest hundred below.
    EXPECT_EQ(TypeCodeToIndex(90), 90);
    EXPECT_EQ(TypeCodeToIndex(150), 11);
    EXPECT_EQ(TypeCodeToIndex(299), 12);
}

TEST(EditorRoutines, removeCharsKeepsTheOrderOfWhatStays)
{
    const struct {
        const char* text;
        const char* set;
        const char* left;
    } cases[] = {{"Mary Ann", " ", "MaryAnn"}, {"  a b ", " ", "ab"}, {"aeiou", "aeiouAEIOU", ""},
                 {"Widgets", "", "Widgets"}, {"", " ", ""}};
    for (const auto& c : cases) {
        char text[32];
        lstrcpyA(text, c.text);
        RemoveChars(text, c.set);
        EXPECT_STREQ(text, c.left) << "\"" << c.text << "\" without \"" << c.set << "\"";
    }
}

TEST(EditorRoutines, theProposalComesFromTheNamesOrElseTheCompany)
{
    const struct {
        const char* last;
        const char* first;
        const char* company;
        const char* proposal;
    } cases[] = {
        {"Smith", "John", "", "JSmith"},
        {"Smith", "", "", "Smith"},
        {"", "Mary Ann", "", "MaryAnn"},
        {"Fitzgerald", "Jonathan", "", "JFtzgrld"},
        // Exactly the field's 8 characters: nothing to shorten, the vowels stay.
        {"Bennett", "Ann", "", "ABennett"},
        {"", "", "Acme Widgets Inc", "AcmWdgts"},
        {"", "", "", ""},
        {"Smith", "John", "Acme Widgets Inc", "JSmith"},
        // A leading vowel stays; the rest go before the cut.
        {"Ostrogorsky", "", "", "Ostrgrsk"},
        {"", "", "   ", ""},
    };
    for (const auto& c : cases) {
        char proposal[sizeof(PhoneBookRecord::recordId)];
        MakeRecordIdProposal(c.last, c.first, c.company, proposal);
        EXPECT_STREQ(proposal, c.proposal) << "last \"" << c.last << "\", first \"" << c.first << "\", company \""
                                           << c.company << "\"";
    }
}
