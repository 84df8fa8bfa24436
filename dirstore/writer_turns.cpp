// A named kernel mutex per phone book file: its waiters are served first come, first served.
#include "writer_turns.h"

#include <cstdio>

namespace dirstore {

WriterTurns::~WriterTurns()
{
    Give();
    if (mutex_)
        CloseHandle(mutex_);
}

void WriterTurns::Attach(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known)
        return;
    char name[64];
    std::snprintf(name, sizeof name, "dirstore-writers-%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                  info.nFileIndexHigh, info.nFileIndexLow);
    mutex_ = CreateMutexA(nullptr, FALSE, name);
}

bool WriterTurns::Take(DWORD timeout)
{
    if (!mutex_)
        return true;
    // An abandoned turn is a writer that died: SQLite undoes its half-done change.
    DWORD waited = WaitForSingleObject(mutex_, timeout);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    return held_;
}

void WriterTurns::Give()
{
    if (held_)
        ReleaseMutex(mutex_);
    held_ = false;
}

}  // namespace dirstore
