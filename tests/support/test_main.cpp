// main() of every test program. Each test program runs on a desktop of its own, so that
// test programs running side by side do not take the active window or the focus from
// each other's dialogs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

int main(int argc, char** argv)
{
    // Process ids come back soon; a desktop left over from an earlier test of the same id
    // may still be going away, so the name also carries the moment.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    std::string name = "marldex-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(now.QuadPart);
    HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop || !SetThreadDesktop(desktop)) {
        fprintf(stderr, "cannot make a desktop of this test's own (error %lu)\n", GetLastError());
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
