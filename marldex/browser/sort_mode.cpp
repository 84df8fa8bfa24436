// The remembered order of the entry list, in the host's INI file.
#include "browser/browser.h"
#include "core/module_state.h"
#include "core/shared_dialogs.h"
#include "resources/string_ids.h"

namespace {

// Keeps the list order between sessions as a number in an INI file. Reading and writing both take
// section and key from the string table through LoadSortSetting, so they address the same setting.
struct SortSetting {
    char section[80];
    char key[80];
};

SortSetting LoadSortSetting()
{
    SortSetting setting;
    LoadStringA(instanceHandle, IDS_INI_MISC_SECTION, setting.section, sizeof setting.section);
    LoadStringA(instanceHandle, IDS_INI_SORT_KEY, setting.key, sizeof setting.key);
    return setting;
}

}  // namespace

WORD ReadSortMode()
{
    const char* iniPath = BuildIniPath();
    SortSetting setting = LoadSortSetting();
    // A missing key gives record ID order, 600.
    return static_cast<WORD>(GetPrivateProfileIntA(setting.section, setting.key, kSortByRecordId, iniPath));
}

void WriteSortMode()
{
    const char* iniPath = BuildIniPath();
    SortSetting setting = LoadSortSetting();
    // A WORD prints as at most five digits, 65535, so it fits with its terminator.
    char value[8];
    wsprintfA(value, "%u", static_cast<unsigned>(sortMode));
    WritePrivateProfileStringA(setting.section, setting.key, value, iniPath);
}
