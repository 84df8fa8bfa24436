// The main window: a "Phone Book..." button that calls SELECTPHONEBOOKENTRY with the
// current record, and a text under it describing what came back.
#include "main_window.h"

#include <cstdio>

#include "book_choice.h"
#include "marldex.h"
#include "outcome.h"
#include "screenshot.h"

namespace {

constexpr int kPhoneBookButton = 100;
constexpr int kPathText = 101;
constexpr int kOutcomeText = 102;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 26;
constexpr int kLineHeight = 20;

const char kNoBookHelp[] =
    "To open a phone book, start telvane.exe with its name, as in\r\n"
    "    telvane.exe phones.pbk\r\n"
    "or drop a phone book on telvane.exe; started with no name, telvane.exe opens the\r\n"
    "phones.pbk beside it when there is one.";

// CreateMainWindow fills this before the window exists, since OnCreate already reads it while
// CreateWindowExA is still running.
HostOptions options;
// Kept between calls, so that the next Phone Book opens on the entry chosen last.
PhoneBookRecord currentRecord;
// Only ever raised to 1: a later call that succeeds does not clear an earlier failure.
int exitCode = 0;
// A posted command reaches this window while the Phone Book's own loop runs.
bool callOpen = false;

// Ends the host after the first call when asked to.
void CallDone(HWND window)
{
    // DestroyWindow sends WM_DESTROY before it returns, and that handler passes exitCode on, so
    // callers set exitCode and write their output first.
    if (options.once)
        DestroyWindow(window);
}

void OpenPhoneBook(HWND window)
{
    if (!BookExistsOrMayBeMade(window, options.path)) {
        SetDlgItemTextA(window, kOutcomeText, ("No phone book was opened: there is no " + options.path + ".").c_str());
        exitCode = 1;
        CallDone(window);
        return;
    }
    // The watch has to start before the library call, which returns only once its dialog has
    // closed.
    bool picture = !options.screenshot.empty();
    if (picture)
        WatchForPhoneBook(options.screenshot);
    // The old value is put back instead of false, so a nested call leaves the flag right for the
    // outer one. The outer call saves false and sets true; a nested one saves true and restores
    // true; the outer then restores false.
    bool anotherCallOpen = callOpen;
    callOpen = true;
    int result = SELECTPHONEBOOKENTRY(&currentRecord, window, options.path.c_str());
    callOpen = anotherCallOpen;
    WORD numberIndex = GETDLLNUMBER();
    // A result of -1 means no dialog was shown and gets a refusal reason. Any other result goes to
    // DialReason, which stays empty unless Dial came back without a number.
    Outcome outcome{result, &currentRecord, numberIndex,
                    result == -1 ? RefusalReason(options.path, anotherCallOpen)
                                 : DialReason(result, currentRecord, numberIndex)};
    if (result == -1)
        exitCode = 1;
    if (picture && !StopWatching()) {
        std::fprintf(stderr, "telvane: no picture of the Phone Book was saved to %s\n",
                     options.screenshot.c_str());
        exitCode = 1;
    }
    SetDlgItemTextA(window, kOutcomeText, OutcomeText(outcome).c_str());
    if (options.print) {
        std::fputs(OutcomeLines(outcome).c_str(), stdout);
        // Flushed so that a program reading through a pipe sees each outcome at once, not when the
        // buffer fills.
        std::fflush(stdout);
    }
    CallDone(window);
}

HWND AddChild(HWND parent, const char* className, const char* text, DWORD style, int id)
{
    // Made with no size: OnSize places the children. For a child window the menu argument carries
    // the control ID, by which GetDlgItem finds it later.
    HWND child = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 nullptr, nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return child;
}

void OnCreate(HWND window)
{
    HWND button = AddChild(window, "BUTTON", "&Phone Book...", BS_DEFPUSHBUTTON | WS_TABSTOP, kPhoneBookButton);
    if (options.path.empty()) {
        // A double-click gives no book, and the library over no book shows an empty list.
        EnableWindow(button, FALSE);
        AddChild(window, "STATIC", "Phone book: none given", SS_LEFT | SS_NOPREFIX, kPathText);
        AddChild(window, "STATIC", kNoBookHelp, SS_LEFT | SS_NOPREFIX, kOutcomeText);
        return;
    }
    // SS_NOPREFIX shows an & in the path as it is, and SS_PATHELLIPSIS shortens a path too long
    // for its line.
    AddChild(window, "STATIC", ("Phone book: " + options.path).c_str(), SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS,
             kPathText);
    AddChild(window, "STATIC", "Choose Phone Book... to pick an entry.", SS_LEFT | SS_NOPREFIX, kOutcomeText);
    // Posted, not called, because the window is still being created here; the click is handled
    // once the message loop runs.
    if (options.open)
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(kPhoneBookButton, BN_CLICKED), 0);
}

// The path line starts at 12 + 26 + 12 = 50 and the outcome at 50 + 20 + 6 = 76. In a client area
// 240 high, the outcome text gets 240 - 76 - 12 = 152.
void OnSize(HWND window, int width, int height)
{
    int textWidth = width - 2 * kMargin;
    int pathTop = kMargin + kButtonHeight + kMargin;
    int outcomeTop = pathTop + kLineHeight + kMargin / 2;
    MoveWindow(GetDlgItem(window, kPhoneBookButton), kMargin, kMargin, kButtonWidth, kButtonHeight, TRUE);
    MoveWindow(GetDlgItem(window, kPathText), kMargin, pathTop, textWidth, kLineHeight, TRUE);
    MoveWindow(GetDlgItem(window, kOutcomeText), kMargin, outcomeTop, textWidth,
               height - outcomeTop - kMargin, TRUE);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_SIZE:
        OnSize(window, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kPhoneBookButton && HIWORD(wParam) == BN_CLICKED)
            OpenPhoneBook(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(exitCode);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND CreateMainWindow(HINSTANCE instance, const HostOptions& hostOptions)
{
    options = hostOptions;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Windows takes a system colour in place of a brush only as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "TelvaneMain";
    // A class name registers once per instance, so a second call in the same process returns null
    // here.
    if (!RegisterClassA(&windowClass))
        return nullptr;
    return CreateWindowExA(WS_EX_CONTROLPARENT, "TelvaneMain", "Telvane", WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, 520, 280, nullptr, nullptr, instance, nullptr);
}
