// The store's lock, and the thread that closes idle connections.
#include "store_lock.h"

#include "core/store.h"

namespace dirstore {
namespace {

struct StoreLockSection {
    StoreLockSection() { InitializeCriticalSection(&section); }
    CRITICAL_SECTION section;
};

CRITICAL_SECTION* StoreSection()
{
    static StoreLockSection lock;
    return &lock.section;
}

// Under the lock. The closer waits for a call's end only once it closed the connection:
// while it counts down it reads the last call's end itself, so that the calls of a book
// kept open (a look every second) signal nothing.
DWORD lastCallEnd = 0;
HANDLE callEnded = nullptr;
bool closerWaiting = true;

DWORD WINAPI CloseWhenIdle(void*)
{
    for (;;) {
        WaitForSingleObject(callEnded, INFINITE);
        for (;;) {
            EnterCriticalSection(StoreSection());
            DWORD idle = GetTickCount() - lastCallEnd;
            if (idle >= kIdleClose) {
                CloseIdleConnection();
                closerWaiting = true;
            }
            LeaveCriticalSection(StoreSection());
            if (idle >= kIdleClose)
                break;
            Sleep(kIdleClose - idle);
        }
    }
}

// Started by the first call. The module is pinned first: a DLL unloaded under the
// running thread would take its code away.
void StartCloser()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<LPCSTR>(&CloseWhenIdle), &module))
        return;
    callEnded = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!callEnded)
        return;
    HANDLE thread = CreateThread(nullptr, 0, CloseWhenIdle, nullptr, 0, nullptr);
    if (thread)
        CloseHandle(thread);
}

}  // namespace

StoreLock::StoreLock()
{
    EnterCriticalSection(StoreSection());
}

StoreLock::~StoreLock()
{
    static bool started = false;
    if (!started) {
        started = true;
        StartCloser();
    }
    lastCallEnd = GetTickCount();
    if (callEnded && closerWaiting) {
        closerWaiting = false;
        SetEvent(callEnded);
    }
    LeaveCriticalSection(StoreSection());
}

}  // namespace dirstore
