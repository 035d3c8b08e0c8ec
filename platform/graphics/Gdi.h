#pragma once

#include <cstdint>

namespace Graphics {

class TBitmap;

// A device context: what a canvas draws into.
struct DeviceContext {
    TBitmap* bitmap;
};
using HDC = DeviceContext*;
using DWORD = std::uint32_t;

inline constexpr DWORD SRCCOPY = 0x00CC0020;

// Copies a width x height block from (xSrc, ySrc) of `source` to (x, y) of
// `dest`, clipped to both bitmaps: what lies outside the source leaves the
// destination as it was. A copy that writes pixels marks the destination
// changed, as drawing on its canvas does. Only SRCCOPY is supported; false for
// anything else.
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);

}
