// F1 in real dialogs, driven as a user would, through a private copy of tipward.dll and
// of the help file beside it.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "dialog_driver.h"
#include "help_ids.h"
#include "help_test_dialogs.h"
#include "help_test_ids.h"
#include "test_paths.h"

namespace {

const char kNoHelpTitle[] = "No Help";
const char kNoHelpText[] = "There is no help for this topic.";

std::string CaptionOf(HWND window)
{
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

// F1 in the dialog "from" shows a help window over it with this title (and text, when
// given); Close returns to "from".
void ExpectHelp(DialogScript& script, const std::string& from, const std::string& title,
                const std::string& text = "")
{
    script.WaitFor(from)
        .PressKey(VK_F1)
        .WaitFor("Help")
        .Inspect([from, title, text](const DialogView& help) {
            EXPECT_EQ(help.Text(IDC_HELP_TITLE), title) << "F1 in " << from;
            if (!text.empty()) {
                EXPECT_EQ(help.Text(IDC_HELP_TEXT), text) << "F1 in " << from;
            }
            EXPECT_EQ(CaptionOf(GetWindow(help.Handle(), GW_OWNER)), from) << "owner of the help window";
        })
        .Click(IDOK)
        .WaitFor(from);
}

// F1 in "Outer" opens nothing: had it opened a help window, that window would be active
// before the next step could run, and the step would never be met.
void ExpectNoHelp(DialogScript& script)
{
    script.WaitFor("Outer").PressKey(VK_F1).Inspect([](const DialogView& outer) {
        EXPECT_EQ(GetActiveWindow(), outer.Handle());
        EXPECT_EQ(FindWindowA(nullptr, "Help"), nullptr);
    });
}

}  // namespace

TEST(TipwardF1Help, showsTheNestedDialogsTopicThenTheOuterOnesAfterItCloses)
{
    InstalledModule tipward("tipward.dll");
    DialogScript script;
    script.WaitFor("Outer").Click(IDC_TEST_OPEN_INNER);
    ExpectHelp(script, "Inner", "Search");
    ExpectHelp(script, "Inner", "Search");
    script.Click(IDOK);
    ExpectHelp(script, "Outer", "Phone Book");
    script.Click(IDOK);

    EXPECT_EQ(script.Run([&] { return RunOuterDialog({HelpCallsOf(tipward)}); }), IDOK);
}

TEST(TipwardF1Help, theInnermostWindowWithANumberChoosesTheTopic)
{
    InstalledModule tipward("tipward.dll");
    DialogScript script;
    script.WaitFor("Outer").Focus(IDC_TEST_LABELLED);
    ExpectHelp(script, "Outer", "Add Record");
    script.Focus(IDC_TEST_FIELD);
    ExpectHelp(script, "Outer", "Phone Book");
    script.Click(IDOK);

    EXPECT_EQ(script.Run([&] { return RunOuterDialog({HelpCallsOf(tipward)}); }), IDOK);
}

TEST(TipwardF1Help, f1InTheHelpWindowOpensNoSecondOne)
{
    InstalledModule tipward("tipward.dll");
    DialogScript script;
    script.WaitFor("Outer")
        .PressKey(VK_F1)
        .WaitFor("Help")
        .PressKey(VK_F1)
        .Inspect([](const DialogView& help) {
            EXPECT_EQ(GetActiveWindow(), help.Handle());
            EXPECT_EQ(CaptionOf(GetWindow(help.Handle(), GW_OWNER)), "Outer");
        })
        .Click(IDOK)
        .WaitFor("Outer")
        .Click(IDOK);

    EXPECT_EQ(script.Run([&] { return RunOuterDialog({HelpCallsOf(tipward)}); }), IDOK);
}

// Registrations made before a dialog opens that carries a number but registers nothing
// itself: 'R' is REGISTERHELP, 'U' UNREGISTERHELP. Each case loads the DLL afresh.
TEST(TipwardF1Help, helpAnswersWhileARegistrationIsOpen)
{
    struct Case {
        const char* calls;
        bool helps;
    };
    const Case cases[] = {
        {"", false},     {"R", true},     {"RU", false},  {"RRU", true},
        {"RRUU", false}, {"UUR", true},   {"RUUR", true}, {"RUU", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("calls \"") + c.calls + "\"");
        InstalledModule tipward("tipward.dll");
        OuterDialog outer{HelpCallsOf(tipward)};
        outer.registers = false;
        for (const char* call = c.calls; *call; ++call)
            (*call == 'R' ? outer.help.registerHelp : outer.help.unregisterHelp)();

        DialogScript script;
        if (c.helps)
            ExpectHelp(script, "Outer", "Phone Book");
        else
            ExpectNoHelp(script);
        script.Click(IDOK);
        EXPECT_EQ(script.Run([&] { return RunOuterDialog(outer); }), IDOK);
    }
}

// A host whose second thread opens dialogs while the first thread's registration is open:
// each thread's registrations give that thread F1, and end with its own dialogs.
TEST(TipwardF1Help, aSecondThreadThatRegistersGetsF1InItsDialogs)
{
    InstalledModule tipward("tipward.dll");
    HelpCalls help = HelpCallsOf(tipward);
    help.registerHelp();
    std::thread second([&] {
        DialogScript script;
        script.WaitFor("Outer").Click(IDC_TEST_OPEN_INNER);
        ExpectHelp(script, "Inner", "Search");
        script.Click(IDOK);
        ExpectHelp(script, "Outer", "Phone Book");
        script.Click(IDOK);
        EXPECT_EQ(script.Run([&] { return RunOuterDialog({help}); }), IDOK);
    });
    second.join();

    OuterDialog outer{help};
    outer.registers = false;
    DialogScript script;
    ExpectHelp(script, "Outer", "Phone Book");
    script.Click(IDOK);
    EXPECT_EQ(script.Run([&] { return RunOuterDialog(outer); }), IDOK);
    help.unregisterHelp();
}

// This thread's last UNREGISTERHELP ends its help though another thread's is still open.
TEST(TipwardF1Help, eachThreadsRegistrationsAreCountedApart)
{
    InstalledModule tipward("tipward.dll");
    HelpCalls help = HelpCallsOf(tipward);
    help.registerHelp();
    std::promise<void> registered;
    std::promise<void> release;
    std::thread other([&] {
        help.registerHelp();
        registered.set_value();
        release.get_future().wait();
        help.unregisterHelp();
    });
    registered.get_future().wait();
    help.unregisterHelp();

    OuterDialog outer{help};
    outer.registers = false;
    DialogScript script;
    ExpectNoHelp(script);
    script.Click(IDOK);
    EXPECT_EQ(script.Run([&] { return RunOuterDialog(outer); }), IDOK);
    release.set_value();
    other.join();
}

TEST(TipwardF1Help, aMissingOrDamagedFileOrAnUnknownNumberShowsNoHelp)
{
    struct Case {
        const char* what;
        bool present;
        std::string contents;
        ULONG_PTR context;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"an edited topic", true, "[5090] Edited\r\nNew text.\r\n", 5090, "Edited", "New text."},
        {"no help file", false, "", 5090, kNoHelpTitle, kNoHelpText},
        {"an empty file", true, "", 5090, kNoHelpTitle, kNoHelpText},
        {"binary garbage", true, std::string("\x00\xff[5090\x01]\x80\x00\n\xfe", 13), 5090, kNoHelpTitle, kNoHelpText},
        {"a topic cut off after its title", true, "[5090] Phone Book", 5090, kNoHelpTitle, kNoHelpText},
        {"a topic without its title", true, "[5090]\nSome text.\n", 5090, kNoHelpTitle, kNoHelpText},
        {"an unknown number", true, "[5090] Phone Book\nText.\n", 4711, kNoHelpTitle, kNoHelpText},
    };
    InstalledModule tipward("tipward.dll");
    std::string helpFile = tipward.Folder() + "tipward-help.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.present)
            WriteWholeFile(helpFile, c.contents);
        else
            DeleteFileA(helpFile.c_str());
        OuterDialog outer{HelpCallsOf(tipward)};
        outer.context = c.context;

        DialogScript script;
        ExpectHelp(script, "Outer", c.title, c.text);
        script.Click(IDOK);
        EXPECT_EQ(script.Run([&] { return RunOuterDialog(outer); }), IDOK);
    }
}
