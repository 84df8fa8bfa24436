// The host's entry point: the Phone Book dialog over the caller's record.
#include <cstring>

#include "core/module_state.h"
#include "core/shared_dialogs.h"
#include "dirstore.h"
#include "marldex.h"

namespace {

// One call at a time: a nested call would overwrite the open dialog's record and path.
// The path cannot tell, since a call may be made with an empty one.
bool callInProgress = false;

}  // namespace

int WINAPI SELECTPHONEBOOKENTRY(PhoneBookRecord* record, HWND parent, const char* path)
{
    // A path that does not fit would name another file if cut, so it is refused whole.
    if (!record || !path || callInProgress || std::strlen(path) >= sizeof phoneBookPath)
        return -1;
    callInProgress = true;
    std::strcpy(phoneBookPath, path);
    std::memcpy(&workingRecord, record, sizeof workingRecord);
    INT_PTR result = RunModalDialog(instanceHandle, parent, "PhoneBook", PHONEBOOKDLGBOXPROC);
    if (result == MARLDEX_RESULT_OK || result == MARLDEX_RESULT_DIAL)
        std::memcpy(record, &workingRecord, sizeof *record);
    // Other programs may rename, replace or delete the book from now on.
    RELEASEPHONEBOOK(phoneBookPath);
    phoneBookPath[0] = '\0';
    callInProgress = false;
    return static_cast<int>(result);
}
