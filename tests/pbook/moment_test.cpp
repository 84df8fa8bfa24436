// The moments history --since and restore --at take: each form read to the millisecond it
// names, in UTC; anything else refused, by the parser and by pbook as a usage error.
#include "pbook_fixture.h"

#include "pbook/moment.h"

namespace {

// Holds the moment parser to a table of texts, then hands pbook texts that are no moment. The
// table test passes kNow as the clock, so a relative form such as 2h has one fixed answer whatever
// the real time is. The second test sends FormatMoment's output back through ParseMoment, and the
// third runs pbook and checks its status and the start of its error text.
constexpr int64_t kNow = 1798934400000 + 12 * 3600000;  // 2027-01-03 12:00 UTC

struct MomentCase {
    const char* text;
    bool reads;
    // Milliseconds from 1970-01-01 UTC. Compared only where reads is true; the refused rows just
    // carry 0.
    int64_t moment;
};

TEST(PbookMoment, eachFormReadsTheMomentItNamesAndNothingElseReads)
{
    // The sums show their parts: 10:30 is 37800 s past midnight, hence 37800000. The digits after
    // the point are a fraction of a second, so .25 is 250 ms and .007 is 7 ms. As milliseconds
    // 999999999d is about 8.64e16, which fits in 64 bits but reaches far back before 1970.
    const MomentCase cases[] = {
        {"2027-01-03", true, 1798934400000},
        {"2027-01-03Z", true, 1798934400000},
        {"2027-01-03 10:30", true, 1798934400000 + 37800000},
        {"2027-01-03T10:30Z", true, 1798934400000 + 37800000},
        {"2027-01-03 10:30:15", true, 1798934400000 + 37815000},
        {"2027-01-03T10:30:15Z", true, 1798934400000 + 37815000},
        {"2027-01-03T10:30:15.250", true, 1798934400000 + 37815250},
        {"2027-01-03T10:30:15.25Z", true, 1798934400000 + 37815250},
        {"2027-01-03 10:30:15.007", true, 1798934400000 + 37815007},
        {"1970-01-01", true, 0},
        {"2024-02-29 23:59:59.999", true, 1709251199999},
        {"9999-12-31 23:59:59.999", true, 253402300799999},
        {"45s", true, kNow - 45000},
        {"30m", true, kNow - 1800000},
        {"2h", true, kNow - 7200000},
        {"7d", true, kNow - 604800000},
        {"0m", true, kNow},
        {"", false, 0},
        {"yesterday", false, 0},
        {"2027-1-3", false, 0},
        {"2027-01-03 ", false, 0},
        {"2027-01-03 10", false, 0},
        {"2027-01-03 10:3", false, 0},
        {"2027-01-03 24:00", false, 0},
        {"2027-01-03 10:60", false, 0},
        {"2027-01-03 10:30:60", false, 0},
        {"2027-01-03 10:30.5", false, 0},
        {"2027-01-03 10:30:15.", false, 0},
        {"2027-01-03 10:30:15.1234", false, 0},
        {"2027-01-03 10:30:15+01:00", false, 0},
        {"2027-01-03ZZ", false, 0},
        {"2027-00-10", false, 0},
        {"2027-13-01", false, 0},
        {"2023-02-29", false, 0},
        {"2027-04-31", false, 0},
        {"1969-12-31", false, 0},
        {"30", false, 0},
        {"m", false, 0},
        {"30 m", false, 0},
        {"-30m", false, 0},
        {"30w", false, 0},
        {"2h30m", false, 0},
        {"30M", false, 0},
        {"999999999d", false, 0},
    };
    for (const MomentCase& c : cases) {
        int64_t moment = -1;
        bool reads = pbook::ParseMoment(c.text, kNow, &moment);
        EXPECT_EQ(reads, c.reads) << "'" << c.text << "'";
        // A wrong verdict has already failed above, so the value is compared only when both sides
        // say the text reads.
        if (reads && c.reads) {
            EXPECT_EQ(moment, c.moment) << "'" << c.text << "' read as " << pbook::FormatMoment(moment);
        }
    }
}

TEST(PbookMoment, aPrintedMomentReadsBackToItself)
{
    for (int64_t moment : {int64_t{0}, int64_t{1709251199999}, int64_t{1798934400001}, int64_t{253402300799999}}) {
        std::string printed = pbook::FormatMoment(moment);
        int64_t again = -1;
        EXPECT_TRUE(pbook::ParseMoment(printed, kNow, &again)) << printed;
        EXPECT_EQ(again, moment) << printed;
    }
    // The round trip would pass with whatever form the parser reads, so the exact text is pinned
    // once.
    EXPECT_EQ(pbook::FormatMoment(1709251199999), "2024-02-29 23:59:59.999");
}

class PbookMoments : public PbookTest {};

// Whichever option takes it, a text that is no moment is a usage error naming the text.
TEST_F(PbookMoments, aTextThatIsNoMomentIsAUsageErrorNamingIt)
{
    AddEntries(Book(), {MakeEntry("SMITH", "Smith", "John", "")});
    // In each list the option and its text come last; the checks below find them by counting from
    // the end.
    for (std::vector<std::string> arguments : {std::vector<std::string>{"history", Book(), "--since", "last week"},
                                               {"restore", Book(), "SMITH", "--at", "2027-02-30"},
                                               {"restore", Book(), "--at", "1969-12-31"}}) {
        PbookRun run = RunPbook(arguments);
        std::string context = arguments[0] + " " + arguments[2];
        // 2 is the status of a usage error; the restore tests expect 1 where the request is well
        // formed but refused.
        EXPECT_EQ(run.status, 2u) << context << "\n" << Described(run);
        std::string option = arguments[arguments.size() - 2];
        EXPECT_EQ(run.err.find("pbook: " + option + ": '" + arguments.back() + "' is not a moment: "), 0u)
            << context << "\n" << Described(run);
    }
}

}  // namespace
