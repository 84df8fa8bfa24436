// The protocol dialogs' tests: their runner and the views they share.
#include "protocol_fixture.h"

#include "core/default_record.h"
#include "core/shared_dialogs.h"
#include "tipward.h"

// Gives each fixture test the same starting state and runs one modal dialog under its script. The
// record is zeroed before the defaults go in, so nothing from an earlier test remains.
void ProtocolTest::SetUp()
{
    InitLibrary(GetModuleHandleA(nullptr));
    workingRecord = PhoneBookRecord{};
    InitDefaultRecord(&workingRecord);
    settingsScratch[0] = '\0';
}

INT_PTR ProtocolTest::Run(const char* templateName, DLGPROC procedure, DialogScript& script)
{
    return script.Run([&] { return RunModalDialog(instanceHandle, nullptr, templateName, procedure); });
}

INT_PTR ProtocolTest::RunSettings(const char* templateName, DLGPROC procedure, const std::string& text,
                                  DialogScript& script)
{
    // lstrcpynA cuts a text that is too long and still terminates it; the dialog starts only
    // afterwards.
    lstrcpynA(settingsScratch, text.c_str(), sizeof settingsScratch);
    return Run(templateName, procedure, script);
}

std::string Checked(const DialogView& dialog, std::initializer_list<int> ids)
{
    std::string marks;
    for (int id : ids)
        marks += dialog.IsChecked(id) ? '1' : '0';
    return marks;
}

UINT_PTR HelpContext(const DialogView& dialog)
{
    // GetPropA returns null for a missing property, which becomes 0.
    return reinterpret_cast<UINT_PTR>(GetPropA(dialog.Handle(), TIPWARD_HELP_PROPERTY));
}
