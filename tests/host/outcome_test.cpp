// What the host's window says of a call's outcome.
#include <gtest/gtest.h>

#include <cstring>

#include "outcome.h"

namespace {

PhoneBookRecord WithNumbers()
{
    // Zeroing the record gives the first number type code 0 and an empty location, the plainest
    // case. The second has a location and a type with a name, and the third a type code that can
    // only be shown as a number.
    PhoneBookRecord record{};
    std::strcpy(record.recordId, "SMITH");
    std::strcpy(record.lastName, "Smith");
    record.phoneCount = 3;
    std::strcpy(record.phones[0].number, "555-0100");
    std::strcpy(record.phones[1].number, "555-0199");
    std::strcpy(record.phones[1].location, "Home");
    record.phones[1].typeCode = 100;
    std::strcpy(record.phones[2].number, "555-0142");
    record.phones[2].typeCode = 3;
    return record;
}

}  // namespace

TEST(HostOutcome, theChosenNumberIsCountedFromOneWithItsLocationAndType)
{
    PhoneBookRecord record = WithNumbers();
    // The index counts from 0 and the text from 1, so index 1 reads "#2". An index of 999 stands
    // for no number chosen. The brackets hold the location only when there is one.
    const struct {
        WORD index;
        const char* line;
    } cases[] = {{0, "Number: #1 555-0100 (data)"},
                 {1, "Number: #2 555-0199 (Home, fax)"},
                 {2, "Number: #3 555-0142 (connection type 3)"},
                 {999, "Number: no number chosen"}};
    for (const auto& c : cases) {
        std::string text = OutcomeText({1, &record, c.index, ""});
        // The line end is part of the search, so extra text after the bracket would fail.
        EXPECT_NE(text.find(std::string(c.line) + "\r\n"), std::string::npos) << c.index << ":\n" << text;
    }
    std::string refused = OutcomeText({-1, &record, 999, "another Phone Book call is still open"});
    // Both lines are matched as one text, which fixes the reason directly under the result.
    EXPECT_NE(refused.find("Result: failed (-1)\r\nWhy: another Phone Book call is still open\r\n"), std::string::npos)
        << refused;
}
