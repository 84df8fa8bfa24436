// The editor's settings buttons: each opens its dialog over the entry, and what the
// dialog sets is stored with the entry by the editor's OK.
#include "editor_fixture.h"
#include "resources/protocol_ids.h"
#include "resources/settings_ids.h"
#include "test_paths.h"

TEST_F(EditorTest, theSettingsButtonsEditTheEntryThroughTheirDialogs)
{
    AddEntries({Entry("A")});
    WriteWholeFile(module_->Folder() + "logon.scp", "; a startup script\r\n");
    EditEntry("A", [&](DialogScript& s) {
        s.Click(IDC_ED_TERMINAL)
            .WaitFor("Terminal Settings")
            .Click(IDC_TERM_LOCAL_ECHO)
            .Click(IDOK)
            .WaitFor(EditCaption(1))
            .Click(IDC_ED_FILE_TRANSFERS)
            .WaitFor("Select Protocol")
            .PickItem(IDC_SP_LIST, "Kermit")
            .Click(IDOK)
            .WaitFor(EditCaption(1))
            .Click(IDC_ED_STARTUP)
            .WaitFor("Startup")
            .PickItem(IDC_STARTUP_SCRIPT, "logon.scp")
            .Click(IDOK)
            .WaitFor(EditCaption(1))
            .Click(IDC_ED_FUNCTION_KEYS)
            .WaitFor("Function Keys")
            .Click(IDCANCEL)
            .WaitFor(EditCaption(1))
            .Click(IDOK);
    });
    PhoneBookRecord stored = Stored("A");
    EXPECT_EQ(stored.localEcho, 1);
    EXPECT_STREQ(stored.protocolName, "Kermit");
    EXPECT_STREQ(stored.startupScript, "logon.scp");
}
