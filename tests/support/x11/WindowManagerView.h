#pragma once

#include "tests/support/x11/XDisplay.h"

#include <optional>
#include <string>
#include <vector>

namespace ScreenTest {

// The frame a window manager puts around a window, in pixels on each side.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// What the window manager running on the display reports (EWMH) about the
// windows it manages, read as a pager or a taskbar reads it.
class WindowManagerView {
public:
    WindowManagerView();

    // A window manager has announced itself on the display.
    bool running() const;
    // The window it has activated; 0 when none.
    WindowId active_window() const;
    // The keyboard focus is in the window or in one of its children.
    bool has_keyboard_focus(WindowId window) const;
    // Nothing while it has not framed the window (yet).
    std::optional<FrameExtents> frame_extents(WindowId window) const;
    // What its title bar shows, and what stands for the window when iconified.
    std::string visible_name(WindowId window) const;
    std::string visible_icon_name(WindowId window) const;
    // The windows it manages, bottom first.
    std::vector<WindowId> stacking() const;
    // Asks it to maximise the window, as a taskbar's window menu does.
    void request_maximise(WindowId window) const;

private:
    XDisplay m_display;
};

}
