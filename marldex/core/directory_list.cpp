// Lists of the module directory's files, kept to names a record can store.
#include "core/directory_list.h"

#include "core/module_state.h"

namespace {

// Room for the module directory and any pattern: a path is never cut short.
constexpr int kPatternSize = sizeof moduleDirectory + 16;

void BuildPattern(char (&path)[kPatternSize], const char* pattern)
{
    lstrcpynA(path, moduleDirectory, sizeof moduleDirectory);
    lstrcatA(path, pattern);
}

// Names longer than the record's field cannot be stored, so they are not offered.
void DropUnstorableNames(HWND dialog, int id)
{
    auto count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (auto i = count - 1; i >= 0; --i) {
        if (SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, i, 0) >= kFileFieldSize)
            SendDlgItemMessageA(dialog, id, CB_DELETESTRING, i, 0);
    }
}

}  // namespace

void ListModuleFiles(HWND dialog, int id, const char* pattern)
{
    char path[kPatternSize];
    BuildPattern(path, pattern);
    SendDlgItemMessageA(dialog, id, CB_DIR, 0, reinterpret_cast<LPARAM>(path));
    DropUnstorableNames(dialog, id);
}

void DlgListModuleFiles(HWND dialog, int id, const char* pattern)
{
    // DlgDirListComboBox moves the process into the listed folder and rewrites the
    // pattern it is given: hand it a copy, and list only when the host's current
    // directory can be put back.
    char hostDirectory[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof hostDirectory, hostDirectory);
    if (length == 0 || length >= sizeof hostDirectory)
        return;
    char path[kPatternSize];
    BuildPattern(path, pattern);
    DlgDirListComboBoxA(dialog, path, id, 0, 0);
    SetCurrentDirectoryA(hostDirectory);
    DropUnstorableNames(dialog, id);
}

bool GetListedName(HWND dialog, int id, LRESULT index, char* field)
{
    auto length = SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, index, 0);
    if (length < 0 || length >= kFileFieldSize)
        return false;
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(field));
    return true;
}
