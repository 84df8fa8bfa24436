// telvane.exe: plays the terminal program that hands its record to the phone book.
//   telvane.exe [--open] [--once] [--print] [--screenshot FILE] [PHONEBOOK]
// With no PHONEBOOK it opens the phones.pbk beside it, as a double-click does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book_choice.h"
#include "main_window.h"

namespace {

const char kUsage[] =
    "usage: telvane.exe [--help] [--version] [--open] [--once] [--print] [--screenshot FILE] [PHONEBOOK]\n"
    "  --help             print this text and end\n"
    "  --version          print the version and end\n"
    "  --open             open the Phone Book at once\n"
    "  --once             end after the first Phone Book call\n"
    "  --print            print each outcome to standard output, one field a line\n"
    "  --screenshot FILE  open the Phone Book, save its picture to FILE (BMP), Cancel it, end\n"
    "  PHONEBOOK          the phone book; without it, the phones.pbk beside telvane.exe\n"
    "A PHONEBOOK that does not exist is made, empty, once you say so.\n"
    "Exit status: 0 done; 1 the Phone Book could not be shown, no book was opened, or no\n"
    "picture was saved; 2 a usage error.\n";

// A GUI program has no console of its own: typed in a console, it writes to that one,
// unless its output already goes somewhere (a pipe, a file).
void UseParentConsole()
{
    if (GetStdHandle(STD_OUTPUT_HANDLE) || GetStdHandle(STD_ERROR_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

int UsageError(const std::string& what)
{
    std::fprintf(stderr, "telvane: %s\n", what.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// 0 to go on, or the exit status of a usage error; help and version are printed here.
int ParseOptions(int count, char** arguments, HostOptions& options, bool& done)
{
    bool havePath = false;
    for (int i = 1; i < count; ++i) {
        const char* argument = arguments[i];
        if (std::strcmp(argument, "--help") == 0) {
            std::fputs(kUsage, stdout);
            done = true;
            return 0;
        } else if (std::strcmp(argument, "--version") == 0) {
            std::puts("telvane " MARLDEX_VERSION);
            done = true;
            return 0;
        } else if (std::strcmp(argument, "--open") == 0) {
            options.open = true;
        } else if (std::strcmp(argument, "--once") == 0) {
            options.once = true;
        } else if (std::strcmp(argument, "--print") == 0) {
            options.print = true;
        } else if (std::strcmp(argument, "--screenshot") == 0) {
            if (++i == count)
                return UsageError("--screenshot needs a FILE");
            options.screenshot = arguments[i];
            options.open = options.once = true;
        } else if (argument[0] == '-') {
            return UsageError(std::string("unknown option ") + argument);
        } else if (havePath) {
            return UsageError("one PHONEBOOK only");
        } else {
            options.path = argument;
            havePath = true;
        }
    }
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    UseParentConsole();
    HostOptions options;
    bool done = false;
    // The console only: a message box would wait for a click on a display there may not be.
    if (int status = ParseOptions(__argc, __argv, options, done))
        return status;
    if (done)
        return 0;
    if (options.path.empty())
        options.path = BookBesideHost();
    if (options.path.empty() && options.open)
        return UsageError("no PHONEBOOK given, and no phones.pbk beside telvane.exe");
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
