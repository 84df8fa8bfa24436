// The "Startup" dialog driven as a user drives it: "None" and the module directory's
// scripts, and the name written into the working record.
#include <cstring>

#include "marldex.h"
#include "resources/settings_ids.h"
#include "settings_fixture.h"
#include "test_paths.h"

namespace {

// Plays scripted user actions on the Startup dialog, then checks what its list showed and what
// workingRecord.startupScript holds afterwards. A test first puts files in the module directory
// and, where needed, a name in the record, then queues its steps in a DialogScript. RunStartup
// runs the dialog while those steps act on it, so the record is worth reading only once it has
// returned.
constexpr const char* kCaption = "Startup";

class StartupTest : public SettingsTest {
protected:
    INT_PTR RunStartup(DialogScript& script) { return Run("StartUp", STARTUPDLGBOXPROC, script); }
    // lstrcpynA ends the text within the field, so a name too long for it is cut, not written past
    // its end.
    void Store(const char* name) { lstrcpynA(workingRecord.startupScript, name, sizeof workingRecord.startupScript); }
};

std::string CurrentDirectory()
{
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    return directory;
}

}  // namespace

TEST_F(StartupTest, listsNoneFirstThenTheStorableScriptsSorted)
{
    // sixteen_char.SCP has 16 characters and must be listed; seventeen_chr.SCP has 17 and must
    // not. Listing alpha before Backup shows that case is ignored, since by byte value B (66)
    // comes before a (97).
    AddFiles({"logon.SCP", "Backup.scp", "alpha.SCP", "sixteen_char.SCP", "seventeen_chr.SCP", "ansi.emu"});
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) {
            EXPECT_EQ(dialog.Items(IDC_STARTUP_SCRIPT),
                      (Items{"None", "alpha.SCP", "Backup.scp", "logon.SCP", "sixteen_char.SCP"}));
            EXPECT_EQ(dialog.Selection(IDC_STARTUP_SCRIPT), 0);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(RunStartup(script), IDCANCEL);
}

TEST_F(StartupTest, keepsTheHostsCurrentDirectory)
{
    std::string host = TestFolder() + "host";
    CreateDirectoryA(host.c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(host.c_str()));
    // The script goes in the module directory, not the current one, so a list read from the
    // current directory would lack it.
    AddFiles({"logon.SCP"});
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Items(IDC_STARTUP_SCRIPT), (Items{"None", "logon.SCP"})); })
        .Click(IDOK);
    EXPECT_EQ(RunStartup(script), IDOK);
    EXPECT_STRCASEEQ(CurrentDirectory().c_str(), host.c_str());
}

// The stored name selects the first script in sorted order that it begins, ignoring
// case; "None" is compared only after every script.
TEST_F(StartupTest, theStoredNameSelectsItsScriptAndOkStoresTheListedName)
{
    AddFiles({"logon.SCP", "Logoff.scp", "Notes.scp"});
    // Empty text begins every name, yet it must give None. "logo" fits both Logoff.scp and
    // logon.SCP, and the first in order wins. "None" does not begin Notes.scp, so it reaches the
    // None entry, which is stored as empty text.
    const struct {
        const char* stored;
        const char* shown;
        const char* kept;
    } cases[] = {
        {"", "None", ""},
        {"logo", "Logoff.scp", "Logoff.scp"},
        {"LOGON.scp", "logon.SCP", "logon.SCP"},
        {"No", "Notes.scp", "Notes.scp"},
        {"None", "None", ""},
        {"missing.scp", "None", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        Store(c.stored);
        DialogScript script;
        script.WaitFor(kCaption)
            .Inspect([&](const DialogView& dialog) { EXPECT_EQ(dialog.Text(IDC_STARTUP_SCRIPT), c.shown); })
            .Click(IDOK);
        EXPECT_EQ(RunStartup(script), IDOK);
        EXPECT_STREQ(workingRecord.startupScript, c.kept);
    }
}

TEST_F(StartupTest, pickingAScriptStoresItAndCancelKeepsAMissingOne)
{
    AddFiles({"logon.SCP", "sixteen_char.SCP"});
    DialogScript pick;
    pick.WaitFor(kCaption).PickItem(IDC_STARTUP_SCRIPT, "sixteen_char.SCP").Click(IDOK);
    EXPECT_EQ(RunStartup(pick), IDOK);
    EXPECT_STREQ(workingRecord.startupScript, "sixteen_char.SCP");

    Store("gone.scp");
    DialogScript cancel;
    // The missing name shows as None and another script is picked, yet Cancel must leave gone.scp
    // in the record.
    cancel.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Text(IDC_STARTUP_SCRIPT), "None"); })
        .PickItem(IDC_STARTUP_SCRIPT, "logon.SCP")
        .Click(IDCANCEL);
    EXPECT_EQ(RunStartup(cancel), IDCANCEL);
    EXPECT_STREQ(workingRecord.startupScript, "gone.scp");
}

TEST_F(StartupTest, withoutScriptsOffersOnlyNoneAndOkClearsTheName)
{
    Store("gone.scp");
    DialogScript script;
    script.WaitFor(kCaption)
        .Inspect([](const DialogView& dialog) { EXPECT_EQ(dialog.Items(IDC_STARTUP_SCRIPT), Items{"None"}); })
        .Click(IDOK);
    EXPECT_EQ(RunStartup(script), IDOK);
    EXPECT_STREQ(workingRecord.startupScript, "");
}
