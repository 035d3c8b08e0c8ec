#pragma once

// Before the system's header, whose macros would rename the colour helpers.
#include "platform/graphics/Bitmap.h"

#include <memory>
#include <type_traits>
#include <windows.h>

namespace Screen {

struct IconDeleter {
    void operator()(HICON icon) const { ::DestroyIcon(icon); }
};
using Win32Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// The system's icon of the bitmap, wholly opaque; null for an empty bitmap or
// when the system cannot make one.
Win32Icon MakeWin32Icon(const Graphics::TBitmap& bitmap);

// Gives the window the icon for its title bar, the taskbar and Alt+Tab; the
// icon must outlive the window.
void SetWin32Icon(HWND window, HICON icon);

}
