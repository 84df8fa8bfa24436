// What a window painted, read back pixel by pixel.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class WindowPixels {
public:
    // Lets the window paint, then copies its pixels.
    explicit WindowPixels(HWND window);

    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const;
    // Whether any pixel of the rectangle [left, right) x [top, bottom) has the colour.
    bool Contains(COLORREF colour, int left, int top, int right, int bottom) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};
