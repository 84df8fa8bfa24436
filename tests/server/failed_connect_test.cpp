// Calls whose connection fails, again and again, as a host that looks at its book while
// the server is away does: each leaves nothing behind.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "server_book.h"
#include "server_books.h"
#include "server_relay.h"
#include "test_paths.h"

namespace {

DWORD ThreadsOfThisProcess()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD count = 0;
    THREADENTRY32 thread = {};
    thread.dwSize = sizeof thread;
    for (BOOL more = Thread32First(snapshot, &thread); more; more = Thread32Next(snapshot, &thread)) {
        if (thread.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

// Wine counts no handles (GetProcessHandleCount gives 0), but it gives a new handle the
// lowest free slot of the process's table: handles left open push that slot up.
uintptr_t LowestFreeHandle()
{
    HANDLE probe = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(probe);
    return reinterpret_cast<uintptr_t>(probe);
}

}  // namespace

TEST(ServerFailedConnect, hundredsOfCallsThatCannotConnectLeaveNoThreadsOrHandlesBehind)
{
    std::string book = NewServerBook();
    ASSERT_FALSE(book.empty());
    ServerRelay relay(PortOf(TestServer()));
    ASSERT_NE(relay.Port(), 0);
    relay.Stop();
    std::string unreachable = TestFolder() + "unreachable.pbk";
    WriteLink(unreachable, WithPort(LinkConnection(book), relay.Port()));
    std::string refused = TestFolder() + "refused.pbk";
    WriteLink(refused, TestServer() + ";Database=no_such_book_db");

    const struct {
        const std::string& path;
        WORD status;
    } kinds[] = {{unreachable, DIRSTORE_SERVER_UNREACHABLE}, {refused, DIRSTORE_SERVER_REFUSED}};
    DWORD count = 0;
    // The first calls load the driver and whatever threads it keeps for itself.
    for (const auto& kind : kinds)
        ASSERT_EQ(GETNUMPHONEBOOKENTRIES(kind.path.c_str(), &count), kind.status);
    DWORD threads = ThreadsOfThisProcess();
    uintptr_t handle = LowestFreeHandle();
    ASSERT_GT(threads, 0u);

    const int kCalls = 150;
    for (int i = 0; i < kCalls; ++i) {
        for (const auto& kind : kinds)
            ASSERT_EQ(GETNUMPHONEBOOKENTRIES(kind.path.c_str(), &count), kind.status) << "call " << i;
    }
    // A thread told to stop may take a moment to end.
    for (int wait = 0; wait < 50 && ThreadsOfThisProcess() > threads; ++wait)
        Sleep(100);
    EXPECT_LE(ThreadsOfThisProcess(), threads + 2) << "threads left by " << 2 * kCalls << " failed calls";
    EXPECT_LE(LowestFreeHandle(), handle + 16 * sizeof(HANDLE)) << "handles left by " << 2 * kCalls << " failed calls";
}
