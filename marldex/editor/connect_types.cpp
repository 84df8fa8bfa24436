// The names of the host's ten connection types, read from its INI file each time the
// editor opens; a name that is missing keeps what an earlier opening read.
#include "core/module_state.h"
#include "core/shared_dialogs.h"
#include "editor/editor.h"
#include "resources/string_ids.h"

// Zero-filled at load, so at the first opening the default for a missing name is empty.
char connectTypeNames[kConnectTypes][kConnectTypeNameSize];

namespace {

constexpr int kIniNameSize = 20;
// Counts the terminator: at most 29 characters are read, which fits a name's 31 bytes.
constexpr int kReadSize = 30;

}  // namespace

void LoadConnectTypeNames()
{
    // BuildIniPath returns scratchText, so a copy keeps the path whatever fills that buffer next.
    char iniPath[MAX_PATH + 2 * kIniNameSize];
    lstrcpynA(iniPath, BuildIniPath(), sizeof iniPath);

    char modemSection[kIniNameSize];
    char modemKey[kIniNameSize];
    char initSection[kIniNameSize];
    char connectKey[kIniNameSize];
    LoadStringA(instanceHandle, IDS_INI_MODEM_SECTION, modemSection, sizeof modemSection);
    LoadStringA(instanceHandle, IDS_INI_MODEM_NUMBER_KEY, modemKey, sizeof modemKey);
    LoadStringA(instanceHandle, IDS_INI_INIT_STRING_SECTION, initSection, sizeof initSection);
    LoadStringA(instanceHandle, IDS_INI_CONNECT_TYPE_KEY, connectKey, sizeof connectKey);

    // A missing number reads as 0, which selects the section whose name ends in "0".
    int modem = static_cast<int>(GetPrivateProfileIntA(modemSection, modemKey, 0, iniPath));
    char section[kIniNameSize + 12];
    wsprintfA(section, "%s%d", initSection, modem);

    int found = 0;
    for (; found < kConnectTypes; ++found) {
        char key[kIniNameSize + 12];
        wsprintfA(key, "%s%d", connectKey, found);
        char present[kConnectTypeNameSize];
        // The old name serves as the default while its own slot receives the result, so it is
        // passed from a copy.
        lstrcpynA(present, connectTypeNames[found], sizeof present);
        if (GetPrivateProfileStringA(section, key, present, connectTypeNames[found], kReadSize, iniPath) == 0)
            break;
    }
    // The first empty name ends the reading, and the rest are numbered from 1: a stop at 3 gives
    // slots 3 to 9 "user1" to "user7".
    for (unsigned user = 1; found < kConnectTypes; ++found, ++user)
        wsprintfA(connectTypeNames[found], "user%u", user);
}
