#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

namespace Bench {

// The watcher's connection to the X server: sees top-level windows appear and
// types into them as a user would.
class XScreen {
public:
    using Clock = std::chrono::steady_clock;

    struct Mapped {
        Window window;
        Clock::time_point when;
    };

    // Opens $DISPLAY; raises std::runtime_error without one or without MIT-SHM.
    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    Display* display() const { return m_display; }
    // Forgets the windows mapped so far.
    void Drain();
    // The next top-level window mapped, timed when the server's notice
    // arrives; nothing when none is mapped within `limit`.
    std::optional<Mapped> WaitForMap(std::chrono::milliseconds limit);
    // Focuses the window and presses and releases Enter in it.
    void PressEnter(Window window);

private:
    Display* m_display;
};

}
