// Reading a window's pixels: BitBlt from its window DC into a 32-bit DIB section.
#include "window_pixels.h"

#include <cstring>

// Copies a window's pixels into memory once, when constructed; At and Contains then read that copy
// and do not see later painting. Coordinates start at the window's outer top left corner, so frame
// and caption are included. A window without area leaves the copy empty.
WindowPixels::WindowPixels(HWND window)
{
    UpdateWindow(window);
    RECT bounds;
    GetWindowRect(window, &bounds);
    width_ = bounds.right - bounds.left;
    height_ = bounds.bottom - bounds.top;
    if (width_ <= 0 || height_ <= 0)
        return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
    // GDI may batch drawing, so the blit must be finished before the bits are read directly.
    GdiFlush();
    pixels_.resize(static_cast<size_t>(width_) * height_);
    // Rows of 32-bit pixels need no padding, so one copy takes the whole image.
    std::memcpy(pixels_.data(), bits, pixels_.size() * sizeof(uint32_t));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
}

COLORREF WindowPixels::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return CLR_INVALID;
    // For example, 0x00FF8000 gives red 255, green 128, blue 0.
    uint32_t pixel = pixels_[static_cast<size_t>(y) * width_ + x];
    // The DIB holds blue, green, red and an unused byte.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Parts of the rectangle outside the window read as CLR_INVALID and so match no real colour; an
// empty rectangle gives false.
bool WindowPixels::Contains(COLORREF colour, int left, int top, int right, int bottom) const
{
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (At(x, y) == colour)
                return true;
        }
    }
    return false;
}
