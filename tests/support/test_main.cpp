// main() of every test program. Each test program runs on a desktop of its own, so that
// test programs running side by side do not take the active window or the focus from
// each other's dialogs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

int main(int argc, char** argv)
{
    std::string name = "marldex-test-" + std::to_string(GetCurrentProcessId());
    HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop || !SetThreadDesktop(desktop)) {
        fprintf(stderr, "cannot make a desktop of this test's own (error %lu)\n", GetLastError());
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
