// The settings dialogs through the real DLL: their help numbers and the lists of the
// DLL's own folder.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "installed_module.h"
#include "resources/settings_ids.h"
#include "test_paths.h"
#include "tipward.h"

using Items = std::vector<std::string>;

// Each dialog lists the folder the DLL was loaded from and labels itself for help.
TEST(SettingsExports, theDialogsListTheModuleDirectoryAndRegisterHelp)
{
    InstalledModule module;
    for (const char* name : {"vt100.emu", "ansi.emu", "logon.SCP"})
        WriteWholeFile(module.Folder() + name, "");
    const struct {
        const char* templateName;
        const char* procedure;
        const char* caption;
        int list;
        Items items;
        UINT_PTR help;
    } dialogs[] = {
        {"TerminalSettings", "TERMINALDLGBOXPROC", "Terminal Settings", IDC_TERM_EMULATION,
         {"TTY", "ansi.emu", "vt100.emu"}, 5255},
        {"StartUp", "STARTUPDLGBOXPROC", "Startup", IDC_STARTUP_SCRIPT, {"None", "logon.SCP"}, 5290},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.caption);
        auto procedure = module.Export<DLGPROC>(d.procedure);
        DialogScript script;
        script.WaitFor(d.caption)
            .Inspect([&](const DialogView& dialog) {
                EXPECT_EQ(dialog.Items(d.list), d.items);
                EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropA(dialog.Handle(), TIPWARD_HELP_PROPERTY)), d.help);
            })
            .Click(IDCANCEL);
        EXPECT_EQ(script.Run([&] { return DialogBoxParamA(module.Handle(), d.templateName, nullptr, procedure, 0); }),
                  IDCANCEL);
    }
}
