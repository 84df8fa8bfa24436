// Which book the host hands the library: the question before a new one is made, and what
// a Dial without a number says.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "book_choice.h"
#include "dialog_driver.h"
#include "outcome.h"
#include "test_paths.h"

// The tests call the host's own functions directly rather than starting the program. The first
// answers the question box through a DialogScript and checks that the answer decides the result;
// the second checks the reason DialReason gives and where OutcomeText puts it.
TEST(HostBookChoice, aBookThatIsNotThereIsMadeOnlyWhenTheUserSaysYes)
{
    std::string missing = TestFolder() + "mistyped.pbk";
    const struct {
        int answer;
        bool mayBeMade;
    } cases[] = {{IDYES, true}, {IDNO, false}};
    for (const auto& c : cases) {
        DialogScript script;
        script.WaitFor("Telvane")
            .Inspect([&](const DialogView& box) {
                EXPECT_NE(box.MessageText().find("There is no phone book " + missing), std::string::npos)
                    << box.MessageText();
            })
            .Answer(c.answer);
        // Starts as the opposite of what Yes must give, so that case passes only if the call
        // really returned true.
        bool made = false;
        script.Run([&] {
            made = BookExistsOrMayBeMade(nullptr, missing);
            return 0;
        });
        EXPECT_EQ(made, c.mayBeMade) << c.answer;
    }
    // Nothing to ask about a book that is there.
    std::string present = TestFolder() + "present.pbk";
    WriteWholeFile(present, "");
    // No script runs here, so nothing would answer a question box.
    EXPECT_TRUE(BookExistsOrMayBeMade(nullptr, present));
}

TEST(HostBookChoice, aDialWithNoNumberSaysThereIsNoNumberToDial)
{
    PhoneBookRecord record{};
    std::strcpy(record.recordId, "SMITH");
    record.phoneCount = 2;
    std::strcpy(record.phones[1].number, "555-0100");
    // Only phones[1] holds a number: index 0 is a blank slot, 999 lies far outside the two phones,
    // and index 1 needs no reason. Result 1 gets none even with the blank slot.
    const struct {
        int result;
        WORD index;
        const char* reason;
    } cases[] = {{0x8001, 0, "there is no number to dial"},
                 {0x8001, 999, "there is no number to dial"},
                 {0x8001, 1, ""},
                 {1, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(DialReason(c.result, record, c.index), c.reason) << c.result << " " << c.index;
    }
    std::string text = OutcomeText({0x8001, &record, 0, DialReason(0x8001, record, 0)});
    EXPECT_NE(text.find("Result: Dial (0x8001)\r\nWhy: there is no number to dial\r\n"), std::string::npos) << text;
}
