// The shared message boxes and the generic dialog procedure, read back from the real windows.
#include <gtest/gtest.h>

#include "core/module_state.h"
#include "core/shared_dialogs.h"
#include "core_test_ids.h"
#include "dialog_driver.h"
#include "installed_module.h"
#include "marldex.h"
#include "resources/string_ids.h"

namespace {

// Sets up the module state with the test program's own handle before each test, so these boxes are
// called directly, without loading the DLL.
class MessagesTest : public testing::Test {
protected:
    void SetUp() override { InitLibrary(GetModuleHandleA(nullptr)); }
};

}  // namespace

TEST_F(MessagesTest, formattedMessageFillsTheFormatAndShowsTheCaption)
{
    // The steps are laid out first because a message box is modal: the call inside Run does not
    // return until a step has answered the box.
    DialogScript script;
    script.WaitFor("Phone Book")
        .Inspect([](const DialogView& box) {
            // "ACME" has taken its place in the string's format. MB_YESNO shows in the buttons:
            // Yes and No exist, OK does not.
            EXPECT_EQ(box.MessageText(), "Delete Phone Book Record (ACME).  Are you sure?");
            EXPECT_NE(GetDlgItem(box.Handle(), IDYES), nullptr);
            EXPECT_NE(GetDlgItem(box.Handle(), IDNO), nullptr);
            EXPECT_EQ(GetDlgItem(box.Handle(), IDOK), nullptr);
        })
        .Answer(IDNO);
    INT_PTR answer = script.Run(
        [] { return ShowFormattedMessage(nullptr, IDS_CONFIRM_DELETE, IDS_PHONE_BOOK_CAPTION, "ACME", MB_YESNO); });
    EXPECT_EQ(answer, IDNO);
}

// Passing 0 for the caption string leaves the title to the system, which is "Error" on an English
// one.
TEST_F(MessagesTest, formattedMessageWithoutCaptionNumberHasTheSystemCaption)
{
    DialogScript script;
    script.ExpectMessage("Error", "Phone Book Record (X1) exists.  Replace?", IDYES);
    INT_PTR answer =
        script.Run([] { return ShowFormattedMessage(nullptr, IDS_CONFIRM_REPLACE_RECORD, 0, "X1", MB_YESNO); });
    EXPECT_EQ(answer, IDYES);
}

TEST_F(MessagesTest, errorMessageShowsTheStringWithAnOkButton)
{
    DialogScript script;
    script.WaitFor("Error")
        .Inspect([](const DialogView& box) {
            EXPECT_EQ(box.MessageText(), "Record ID should not be empty!");
            EXPECT_NE(GetDlgItem(box.Handle(), IDOK), nullptr);
            EXPECT_EQ(GetDlgItem(box.Handle(), IDCANCEL), nullptr);
        })
        .Answer(IDOK);
    EXPECT_EQ(script.Run([] { return ShowErrorMessage(nullptr, IDS_RECORD_ID_EMPTY); }), IDOK);
}

// Runs the DLL's exported procedure over the test program's own GENERIC template. Another button
// and a key press come first, and the dialog must still be visible after them; only then is it
// closed, and the result must be the id of the button clicked.
TEST(GenericDialogProcedure, endsOnOkAndCancelOnly)
{
    InstalledModule module;
    auto procedure = module.Export<DLGPROC>("DLGBOXPROC");
    ASSERT_NE(procedure, nullptr);
    auto run = [procedure] { return DialogBoxA(GetModuleHandleA(nullptr), "GENERIC", nullptr, procedure); };

    // A dialog can end only once, so each button gets a new script and a new dialog.
    for (int button : {IDOK, IDCANCEL}) {
        DialogScript script;
        script.WaitFor("Generic")
            .Click(IDC_GENERIC_OTHER)
            .PressKey('A')
            .Inspect([](const DialogView& dialog) { EXPECT_TRUE(IsWindowVisible(dialog.Handle())); })
            .Click(button);
        EXPECT_EQ(script.Run(run), button);
    }
}
