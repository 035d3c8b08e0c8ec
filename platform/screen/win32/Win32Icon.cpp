/*
 * Copies a bitmap's pixels into a colour bitmap and a mask, joins the two into an icon, and hands
 * icons to windows.
 */
#include "platform/screen/win32/Win32Icon.h"

#include "platform/core/ScopeGuard.h"

#include <cstdint>
#include <vector>

namespace Screen {

// Wholly opaque: the mask is all zeros. A TColor is 0x00BBGGRR; the system's
// 32-bit pixel is 0xAARRGGBB.
Win32Icon MakeWin32Icon(const Graphics::TBitmap& bitmap)
{
    if (bitmap.Empty())
        return nullptr;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()));
    // Red and blue change places and the alpha is filled in: 0x00112233 becomes 0xFF332211.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (Graphics::TColor pixel : bitmap.ScanLine(y))
            pixels.push_back(0xFF000000 | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF));
    // CreateBitmap takes rows of whole 16-bit words: 16 one-bit pixels need 2 bytes, 17 need 4.
    const std::vector<std::uint8_t> mask(std::size_t((bitmap.Width() + 15) / 16 * 2) * std::size_t(bitmap.Height()));
    HBITMAP color = ::CreateBitmap(bitmap.Width(), bitmap.Height(), 1, 32, pixels.data());
    HBITMAP transparency = ::CreateBitmap(bitmap.Width(), bitmap.Height(), 1, 1, mask.data());
    // CreateIconIndirect copies both bitmaps, so they are deleted on every way out, even when only
    // one could be made.
    const Core::ScopeGuard release([&] {
        ::DeleteObject(color);
        ::DeleteObject(transparency);
    });
    ICONINFO info{TRUE, 0, 0, transparency, color};
    return Win32Icon(color && transparency ? ::CreateIconIndirect(&info) : nullptr);
}

void SetWin32Icon(HWND window, HICON icon)
{
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

}
