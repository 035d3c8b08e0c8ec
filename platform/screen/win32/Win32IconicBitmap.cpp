/*
 * Scales a picture into a new system bitmap by picking one source pixel for each target pixel,
 * without blending.
 */
#include "platform/screen/win32/Win32IconicBitmap.h"

#include <cstdint>

namespace Screen {

// A TColor is 0x00BBGGRR; the system's 32-bit pixel is 0xAARRGGBB, its alpha
// taken as premultiplied by the window manager.
Win32Bitmap MakeWin32IconicBitmap(const Graphics::TBitmap& picture, int width, int height)
{
    // The size check also keeps zero out of the divisions below.
    if (picture.Empty() || width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Win32Bitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return nullptr;
    // Rows of 32-bit pixels need no padding, so one pointer runs through them all.
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        // Rounding down keeps the index below the picture's height: with 100 rows shown in 40, y =
        // 39 takes row 97.
        const auto row = picture.ScanLine(int(std::int64_t(y) * picture.Height() / height));
        for (int x = 0; x < width; ++x) {
            const Graphics::TColor pixel = row[std::size_t(std::int64_t(x) * picture.Width() / width)];
            *out++ = 0xFF000000 | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
        }
    }
    return bitmap;
}

}
