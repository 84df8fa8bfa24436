// The connection settings tests' module directory and dialog runner.
#include "settings_fixture.h"

#include "core/shared_dialogs.h"
#include "test_paths.h"

void SettingsTest::SetUp()
{
    InitLibrary(GetModuleHandleA(nullptr));
    // The code lists the module directory: here, a folder of this test's own.
    lstrcpynA(moduleDirectory, TestFolder().c_str(), sizeof moduleDirectory);
    workingRecord = PhoneBookRecord{};
}

void SettingsTest::AddFiles(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        WriteWholeFile(TestFolder() + name, "");
}

INT_PTR SettingsTest::Run(const char* templateName, DLGPROC procedure, DialogScript& script)
{
    return script.Run([&] { return RunModalDialog(instanceHandle, nullptr, templateName, procedure); });
}
