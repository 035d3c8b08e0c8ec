#pragma once

#include "platform/core/Win32SystemLibrary.h"
#include "platform/screen/win32/Win32DesktopWindowManager.h"

namespace Screen {

// The system's desktop window manager through dwmapi, which is no known DLL
// of the system's and so is loaded from the system folder alone. Where it
// cannot be loaded, or the manager refuses, nothing happens and nothing is
// said: the taskbar then draws what it draws for any window.
class Win32Dwmapi final : public Win32DesktopWindowManager {
public:
    Win32Dwmapi();

    void represent_by_iconic_bitmaps(HWND window) override;
    void set_iconic_thumbnail(HWND window, HBITMAP bitmap) override;
    void set_iconic_live_preview(HWND window, HBITMAP bitmap, POINT client) override;
    void invalidate_iconic_bitmaps(HWND window) override;

private:
    Core::Win32SystemLibrary m_dwmapi;
};

}
