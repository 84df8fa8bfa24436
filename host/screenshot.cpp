// The screenshot: a thread timer, which every modal loop dispatches, finds the dialog as
// the active window, and BitBlt from its window DC copies what it painted, frame included.
#include "screenshot.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

std::string pictureFile;
UINT_PTR timer = 0;
bool taken = false;
bool saved = false;

bool IsPhoneBookDialog(HWND window)
{
    char caption[32] = "";
    char className[16] = "";
    return window && GetWindowTextA(window, caption, sizeof caption) &&
           GetClassNameA(window, className, sizeof className) &&
           std::strcmp(caption, "Phone Book") == 0 && std::strcmp(className, "#32770") == 0;
}

bool WriteBmp(const char* file, const BITMAPINFOHEADER& header, const void* bits)
{
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42;  // "BM"
    fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
    fileHeader.bfSize = fileHeader.bfOffBits + header.biSizeImage;
    std::FILE* out = std::fopen(file, "wb");
    if (!out)
        return false;
    bool written = std::fwrite(&fileHeader, sizeof fileHeader, 1, out) == 1 &&
                   std::fwrite(&header, sizeof header, 1, out) == 1 &&
                   std::fwrite(bits, header.biSizeImage, 1, out) == 1;
    return std::fclose(out) == 0 && written;
}

}  // namespace

// A 24-bit DIB has no alpha channel to drop, and its rows are already in BMP order.
bool SaveWindowPicture(HWND window, const char* file)
{
    RECT bounds;
    GetWindowRect(window, &bounds);
    int width = bounds.right - bounds.left;
    int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0)
        return false;

    BITMAPINFO info{};
    BITMAPINFOHEADER& header = info.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // bottom-up, as BMP files keep their rows
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = ((width * 3 + 3) & ~3) * height;

    void* bits = nullptr;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        GdiFlush();
        ok = ok && WriteBmp(file, header, bits);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, source);
    return ok;
}

namespace {

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = GetActiveWindow();
    if (taken || !IsPhoneBookDialog(dialog))
        return;
    taken = true;
    // Timer messages come after paint messages, but a child may still have an update due.
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    saved = SaveWindowPicture(dialog, pictureFile.c_str());
    // Posted, so that the dialog ends from its own loop as after a user's click.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

}  // namespace

void WatchForPhoneBook(const std::string& file)
{
    pictureFile = file;
    taken = saved = false;
    timer = SetTimer(nullptr, 0, 50, OnTick);
}

bool StopWatching()
{
    if (timer)
        KillTimer(nullptr, timer);
    timer = 0;
    return saved;
}
