#include "platform/graphics/Gdi.h"

#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace Graphics {

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop)
{
    if (rop != SRCCOPY || !dest || !source || !dest->bitmap || !source->bitmap)
        return false;
    TBitmap& to = *dest->bitmap;
    const TBitmap& from = *source->bitmap;
    // Clip the block so that both its source and its destination lie inside
    // their bitmaps' held pixels; the rest of the destination is left as it was.
    const int skipX = std::max({0, -x, -xSrc});
    const int skipY = std::max({0, -y, -ySrc});
    const int w = std::min({width, to.HeldWidth() - x, from.HeldWidth() - xSrc}) - skipX;
    const int h = std::min({height, to.HeldHeight() - y, from.HeldHeight() - ySrc}) - skipY;
    if (w <= 0 || h <= 0)
        return true;
    // A copy within one bitmap may overlap; go bottom-up when moving down.
    const bool downward = &to == &from && y + skipY > ySrc + skipY;
    for (int i = 0; i < h; ++i) {
        const int row = downward ? h - 1 - i : i;
        auto in = from.ScanLine(ySrc + skipY + row).subspan(std::size_t(xSrc + skipX), std::size_t(w));
        auto out = to.ScanLine(y + skipY + row).subspan(std::size_t(x + skipX), std::size_t(w));
        std::memmove(out.data(), in.data(), in.size_bytes());
    }
    to.Changed();
    return true;
}

}
