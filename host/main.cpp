// telvane.exe: plays the terminal program that hands its record to the phone book.
//   telvane.exe [--open] [--once] [--print] [--screenshot FILE] [PHONEBOOK]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main_window.h"

namespace {

const char kUsage[] =
    "usage: telvane.exe [--help] [--open] [--once] [--print] [--screenshot FILE] [PHONEBOOK]\n"
    "  --help             print this text and end\n"
    "  --open             open the Phone Book at once\n"
    "  --once             end after the first Phone Book call\n"
    "  --print            print each outcome to standard output, one field a line\n"
    "  --screenshot FILE  open the Phone Book, save its picture to FILE (BMP), Cancel it, end\n";

bool ParseOptions(int count, char** arguments, HostOptions& options, bool& help)
{
    bool havePath = false;
    for (int i = 1; i < count; ++i) {
        const char* argument = arguments[i];
        if (std::strcmp(argument, "--help") == 0) {
            help = true;
        } else if (std::strcmp(argument, "--open") == 0) {
            options.open = true;
        } else if (std::strcmp(argument, "--once") == 0) {
            options.once = true;
        } else if (std::strcmp(argument, "--print") == 0) {
            options.print = true;
        } else if (std::strcmp(argument, "--screenshot") == 0 && i + 1 < count) {
            options.screenshot = arguments[++i];
            options.open = options.once = true;
        } else if (argument[0] != '-' && !havePath) {
            options.path = argument;
            havePath = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    HostOptions options;
    bool help = false;
    // The console only: a message box would wait for a click on a display there may not be.
    if (!ParseOptions(__argc, __argv, options, help)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    HWND window = CreateMainWindow(instance, options);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Tab and Enter work in the main window as in a dialog.
        if (!IsDialogMessageA(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
