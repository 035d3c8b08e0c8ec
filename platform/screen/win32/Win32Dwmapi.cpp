/*
 * Each request about a window's pictures looks its dwmapi function up by name at the moment of the
 * call. A null lookup ends the request quietly, and the functions' result codes are dropped.
 */
#include "platform/screen/win32/Win32Dwmapi.h"

#include <dwmapi.h>

namespace Screen {

Win32Dwmapi::Win32Dwmapi()
    : m_dwmapi(L"dwmapi.dll")
{
}

void Win32Dwmapi::represent_by_iconic_bitmaps(HWND window)
{
    // The decltype takes only the function's type, so this use needs no import from dwmapi.
    const auto DwmSetWindowAttribute = m_dwmapi.function<decltype(::DwmSetWindowAttribute)>("DwmSetWindowAttribute");
    if (!DwmSetWindowAttribute)
        return;
    // The attributes are read through a pointer as a four-byte BOOL; a C++ bool would have the
    // wrong size.
    const BOOL on = TRUE;
    DwmSetWindowAttribute(window, DWMWA_FORCE_ICONIC_REPRESENTATION, &on, sizeof on);
    DwmSetWindowAttribute(window, DWMWA_HAS_ICONIC_BITMAP, &on, sizeof on);
}

void Win32Dwmapi::set_iconic_thumbnail(HWND window, HBITMAP bitmap)
{
    if (const auto DwmSetIconicThumbnail = m_dwmapi.function<decltype(::DwmSetIconicThumbnail)>("DwmSetIconicThumbnail"))
        DwmSetIconicThumbnail(window, bitmap, 0);
}

void Win32Dwmapi::set_iconic_live_preview(HWND window, HBITMAP bitmap, POINT client)
{
    const auto DwmSetIconicLivePreviewBitmap =
        m_dwmapi.function<decltype(::DwmSetIconicLivePreviewBitmap)>("DwmSetIconicLivePreviewBitmap");
    if (DwmSetIconicLivePreviewBitmap)
        DwmSetIconicLivePreviewBitmap(window, bitmap, &client, 0);
}

void Win32Dwmapi::invalidate_iconic_bitmaps(HWND window)
{
    const auto DwmInvalidateIconicBitmaps =
        m_dwmapi.function<decltype(::DwmInvalidateIconicBitmaps)>("DwmInvalidateIconicBitmaps");
    if (DwmInvalidateIconicBitmaps)
        DwmInvalidateIconicBitmaps(window);
}

}
