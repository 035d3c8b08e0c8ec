#pragma once

#include <windows.h>

namespace Screen {

// The desktop window manager's pictures of a window for the taskbar's
// thumbnail, Alt+Tab and Peek. A window manager that cannot draw them (no
// composition, or none at all) ignores every call.
class Win32DesktopWindowManager {
public:
    virtual ~Win32DesktopWindowManager() = default;
    // The window's pictures are asked of it (WM_DWMSENDICONICTHUMBNAIL,
    // WM_DWMSENDICONICLIVEPREVIEWBITMAP) instead of taken from its own area.
    virtual void represent_by_iconic_bitmaps(HWND window) = 0;
    // The bitmap is the caller's to delete afterwards.
    virtual void set_iconic_thumbnail(HWND window, HBITMAP bitmap) = 0;
    // `client` is where the bitmap's corner lies from the window's corner.
    virtual void set_iconic_live_preview(HWND window, HBITMAP bitmap, POINT client) = 0;
    // The pictures given before are out of date; new ones are asked for when shown.
    virtual void invalidate_iconic_bitmaps(HWND window) = 0;
};

}
