#pragma once

#include "tests/support/x11/XDisplay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ScreenTest {

struct WindowGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // rows top first
};

// The test display runs no window manager; this plays its part: it reads the
// hints a window manager reads and sends the requests it sends.
class FakeWindowManager {
public:
    FakeWindowManager();

    // Gives the window the keyboard focus, as a window manager does when it
    // activates a window.
    void activate(WindowId window) const;
    // What a click on the title bar's close button sends.
    void request_close(WindowId window) const;

    // The top-level windows on the screen now, as the server has them.
    std::vector<WindowId> visible_windows() const;
    WindowGeometry geometry(WindowId window) const;
    std::string icon_name(WindowId window) const;
    // WM_CLASS: the instance name, then the class name.
    std::vector<std::string> window_class(WindowId window) const;
    // _NET_WM_ICON's first image; empty when there is none.
    IconImage icon(WindowId window) const;
    // The window it belongs to (WM_TRANSIENT_FOR); 0 when none.
    WindowId transient_for(WindowId window) const;
    // The _NET_WM_STATE it asks for: "_NET_WM_STATE_MODAL", ...
    std::vector<std::string> states(WindowId window) const;

private:
    XDisplay m_display;
};

}
