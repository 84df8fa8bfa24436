// Writing to the console or to a pipe or file.
#include "console.h"

#include <windows.h>

#include <string>

namespace pbook {
namespace {

// Out hands its text on once 65,536 bytes have gathered, so a long listing costs one write per
// block, not one per line.
constexpr size_t kFlushSize = 1 << 16;
// Below this many steps a job is short: no progress at all.
constexpr size_t kProgressFrom = 2000;
constexpr size_t kProgressEvery = 500;

// Filled by Out and emptied by FlushOut alone. Nothing writes it when the program ends, so the
// last call after any Out must be FlushOut.
std::string pendingOut;

// GetConsoleMode fails on the handle of a pipe or a file, and that failure is the test.
bool IsConsole(HANDLE handle)
{
    DWORD mode;
    return GetConsoleMode(handle, &mode) != 0;
}

void Write(DWORD which, const std::string& utf8)
{
    HANDLE handle = GetStdHandle(which);
    if (handle == INVALID_HANDLE_VALUE || !handle || utf8.empty())
        return;
    if (IsConsole(handle)) {
        int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        std::wstring wide(length, L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
        DWORD written;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // A pipe may take fewer bytes than it was offered, so the rest is offered again. A write that
    // fails or takes nothing ends the loop, which could otherwise spin forever.
    for (size_t at = 0; at < utf8.size();) {
        DWORD written = 0;
        if (!WriteFile(handle, utf8.data() + at, static_cast<DWORD>(utf8.size() - at), &written, nullptr) || !written)
            return;
        at += written;
    }
}

}  // namespace

void Out(const std::string& line)
{
    pendingOut += line;
    pendingOut += '\n';
    if (pendingOut.size() >= kFlushSize)
        FlushOut();
}

void FlushOut()
{
    Write(STD_OUTPUT_HANDLE, pendingOut);
    pendingOut.clear();
}

void Err(const std::string& line)
{
    FlushOut();
    Write(STD_ERROR_HANDLE, line + "\n");
}

Progress::Progress() : console_(IsConsole(GetStdHandle(STD_ERROR_HANDLE))) {}

Progress::~Progress()
{
    Clear();
}

void Progress::Step(const std::string& what, size_t done, size_t total)
{
    // With a total of 2,300 this draws at 500, 1,000, 1,500, 2,000 and, through the last test, at
    // 2,300.
    if (!console_ || total < kProgressFrom || (done % kProgressEvery != 0 && done != total))
        return;
    FlushOut();
    Write(STD_ERROR_HANDLE, "\r" + what + ": " + std::to_string(done) + " of " + std::to_string(total) + "   ");
    shown_ = true;
}

void Progress::Show(const std::string& what, size_t total)
{
    if (!console_ || total < kProgressFrom)
        return;
    FlushOut();
    Write(STD_ERROR_HANDLE, "\r" + what + "...   ");
    shown_ = true;
}

void Progress::Clear()
{
    if (!shown_)
        return;
    // Blanks 79 columns, one short of an 80-column line: the cursor does not wrap, and the final
    // return lands on the same line.
    Write(STD_ERROR_HANDLE, "\r" + std::string(79, ' ') + "\r");
    shown_ = false;
}

}  // namespace pbook
