// The dialog driver acting on real dialogs and message boxes, nested as the library nests them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "test_dialog_ids.h"
#include "test_dialogs.h"

using Log = std::vector<std::string>;

// The chained calls only queue steps; they are carried out while Run is inside RunFirstDialog. The
// checks in the Inspect lambdas therefore run at that time too, with the dialogs open.
TEST(DialogDriver, drivesANestedDialogAndItsMessageBox)
{
    DialogScript script;
    script.WaitFor("First")
        .Click(IDC_FIRST_OPEN)
        .WaitFor("Second")
        .Click(IDC_SECOND_ASK)
        .WaitFor("Question")
        .Inspect([](const DialogView& box) {
            EXPECT_EQ(box.MessageText(), "Proceed?");
            EXPECT_TRUE(box.Control(IDYES) && box.Control(IDNO));
        })
        .Answer(IDNO)
        .WaitFor("Second")
        .Inspect([](const DialogView& second) { EXPECT_EQ(second.Text(IDC_SECOND_ANSWER), "no"); })
        .Click(IDC_SECOND_ASK)
        .ExpectMessage("Question", "Proceed?", IDYES)
        .WaitFor("Second")
        .Click(IDCANCEL)
        .WaitFor("First")
        .Click(IDOK);

    EXPECT_EQ(script.Run(RunFirstDialog), IDOK);
    // The first click takes the focus from the name field. The answers are logged as button
    // numbers: 7 is IDNO and 6 is IDYES. Second was closed with IDCANCEL, which is 2.
    EXPECT_EQ(dialogLog, (Log{"name lost focus", "answer 7", "answer 6", "second returned 2"}));
}

TEST(DialogDriver, sendsTheNotificationsOfAUsersActions)
{
    DialogScript script;
    script.WaitFor("First")
        .SetText(IDC_FIRST_NAME, "Smith")
        .Focus(IDC_FIRST_NAME)
        .Focus(IDC_FIRST_OTHER)
        .PickItem(IDC_FIRST_LIST, 5)
        .DoubleClickItem(IDC_FIRST_LIST, 2)
        .PickItem(IDC_FIRST_COMBO, 3)
        .PickItem(IDC_FIRST_COMBO, "beta")
        .Click(IDC_FIRST_CHECK)
        .Inspect([](const DialogView& first) {
            EXPECT_EQ(first.Text(IDC_FIRST_NAME), "Smith");
            // Sorted lists: alpha beta delta epsilon eta gamma zeta.
            EXPECT_EQ(first.Selection(IDC_FIRST_LIST), 2);
            // The list keeps the double-clicked item 2, not the earlier pick 5. In the combo box
            // "beta" is the second of the sorted items, so picking it by text gives index 1.
            EXPECT_EQ(first.Selection(IDC_FIRST_COMBO), 1);
            EXPECT_EQ(first.Text(IDC_FIRST_COMBO), "beta");
            EXPECT_EQ(first.Items(IDC_FIRST_LIST).size(), 7u);
            EXPECT_TRUE(first.IsChecked(IDC_FIRST_CHECK));
            // A click on the check box moves the focus there, as a user's click does.
            EXPECT_TRUE(first.HasFocus(IDC_FIRST_CHECK));
            EXPECT_EQ(first.FocusedId(), IDC_FIRST_CHECK);
            EXPECT_FALSE(first.IsEnabled(IDC_FIRST_DISABLED));
            EXPECT_TRUE(first.IsEnabled(IDC_FIRST_OPEN));
        })
        .PressKey(VK_ESCAPE);

    // The dialog manager turns Escape into the Cancel command.
    EXPECT_EQ(script.Run(RunFirstDialog), IDCANCEL);
    // One action can send several notifications: the double click on item 2 first picks it and is
    // then reported as a double click. The pick by text is logged with its index, 1.
    EXPECT_EQ(dialogLog, (Log{"name changed", "name lost focus", "list pick 5", "list pick 2", "list double click 2",
                              "combo pick 3", "combo pick 1", "check clicked"}));
}

// Typing keeps to a field's text limit and, without auto-scroll, to its width, as a
// user's typing does; SetText is bound by neither.
TEST(DialogDriver, typesKeyByKeyWithinTheFieldsLimitAndWidth)
{
    const std::string digits = "1234567890";
    DialogScript script;
    script.WaitFor("First")
        .SetText(IDC_FIRST_NAME, "old")
        .Type(IDC_FIRST_NAME, "Smith")
        .Type(IDC_FIRST_OTHER, "abcdefg")
        .Type(IDC_FIRST_NARROW, digits)
        .Inspect([&](const DialogView& first) {
            // Typing replaced the "old" set before it; appending would have given "oldSmith".
            EXPECT_EQ(first.Text(IDC_FIRST_NAME), "Smith");
            // The field takes four characters, so the last three of the seven keys are lost.
            EXPECT_EQ(first.Text(IDC_FIRST_OTHER), "abcd");
            std::string narrow = first.Text(IDC_FIRST_NARROW);
            EXPECT_FALSE(narrow.empty());
            // How many digits fit depends on the font, so the test asks only for a beginning of
            // the text that is neither empty nor whole.
            EXPECT_LT(narrow.size(), digits.size());
            EXPECT_EQ(digits.compare(0, narrow.size(), narrow), 0) << narrow;
            EXPECT_TRUE(first.HasFocus(IDC_FIRST_NARROW));
        })
        .SetText(IDC_FIRST_OTHER, "abcdefg")
        .SetText(IDC_FIRST_NARROW, digits)
        .Inspect([&](const DialogView& first) {
            EXPECT_EQ(first.Text(IDC_FIRST_OTHER), "abcdefg");
            EXPECT_EQ(first.Text(IDC_FIRST_NARROW), digits);
        })
        .Click(IDOK);
    EXPECT_EQ(script.Run(RunFirstDialog), IDOK);
}

TEST(DialogDriver, failsAWaitThatIsNotMetAndEndsTheDialogs)
{
    DialogScript script;
    script.Timeout(300).WaitFor("First").Click(IDC_FIRST_OPEN).WaitFor("Never");
    INT_PTR result = 0;
    // Passes only if the statement causes exactly one nonfatal failure whose message contains this
    // text. Unlike the macro for fatal failures, it may use local variables, so the result can be
    // kept.
    EXPECT_NONFATAL_FAILURE(result = script.Run(RunFirstDialog), "wait for \"Never\"");
    // First and Second were both open when the wait ran out. Getting a result at all shows that
    // the driver ended both, and IDABORT sets it apart from a user's OK or Cancel.
    EXPECT_EQ(result, IDABORT);

    DialogScript again;
    again.Timeout(300).WaitFor("First").Click(IDC_FIRST_OPEN).WaitFor("Missing");
    // The macro checks one piece of text per run, so the same steps run again for the list of open
    // windows in the message. #32770 is the window class of Windows dialogs.
    EXPECT_NONFATAL_FAILURE(again.Run(RunFirstDialog), "[active] #32770 \"Second\"");
}

TEST(DialogDriver, failsWhenTheCallReturnsBeforeTheScriptEnds)
{
    DialogScript script;
    // OK closes First and the call returns, so the wait for Second, the third step, can never be
    // met. The failure names that step.
    script.WaitFor("First").Click(IDOK).WaitFor("Second");
    EXPECT_NONFATAL_FAILURE(script.Run(RunFirstDialog), "before step 3 of 3 (wait for \"Second\")");
}

TEST(DialogDriver, refusesWhatAUserCouldNotDo)
{
    DialogScript disabled;
    // The driver reports the disabled button as a failure and does not send a click that a user
    // could not make.
    disabled.WaitFor("First").Click(IDC_FIRST_DISABLED).Click(IDCANCEL);
    EXPECT_NONFATAL_FAILURE(disabled.Run(RunFirstDialog), "is disabled");

    DialogScript noSuchButton;
    // The question box offers only Yes and No. IDOK is 1, the number the message gives.
    noSuchButton.Timeout(300).WaitFor("First").Click(IDC_FIRST_OPEN).WaitFor("Second").Click(IDC_SECOND_ASK)
        .WaitFor("Question").Answer(IDOK);
    EXPECT_NONFATAL_FAILURE(noSuchButton.Run(RunFirstDialog), "has no button 1");
}
