// A named kernel mutex per phone book file: its waiters are served first come, first served.
#include "file/writer_queue.h"

#include <cstdio>

#include "file_bytes.h"

namespace dirstore {

WriterQueue::~WriterQueue()
{
    Give();
    if (mutex_)
        CloseHandle(mutex_);
}

void WriterQueue::Attach(const std::string& path)
{
    if (mutex_)
        CloseHandle(mutex_);
    mutex_ = nullptr;
    uint32_t volume;
    uint64_t index;
    if (!FileIdentity(path, &volume, &index))
        return;
    char name[64];
    std::snprintf(name, sizeof name, "dirstore-writers-%08lx-%016llx", static_cast<unsigned long>(volume),
                  static_cast<unsigned long long>(index));
    mutex_ = CreateMutexA(nullptr, FALSE, name);
}

bool WriterQueue::Take(DWORD timeout)
{
    if (!mutex_)
        return true;
    // An abandoned turn is a writer that died: SQLite undoes its half-done change.
    DWORD waited = WaitForSingleObject(mutex_, timeout);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    return held_;
}

void WriterQueue::Give()
{
    if (held_)
        ReleaseMutex(mutex_);
    held_ = false;
}

}  // namespace dirstore
