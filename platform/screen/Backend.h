#pragma once

#include "platform/graphics/Color.h"
#include "platform/messaging/EventLoop.h"
#include "platform/screen/Bounds.h"
#include "platform/screen/DisplayScale.h"

#include <memory>
#include <string>

namespace Graphics {
class TBitmap;
}

namespace Screen {

// What a window asks of the form it shows. The form works in its own pixels
// (WindowParams::pixels_per_inch); the window shows them at the screen's scale.
class WindowClient {
public:
    virtual ~WindowClient() = default;
    // Draws the client area within `area` into `target`, which is sized to the
    // whole client area and keeps what was painted before everywhere else; the
    // window then enlarges the area to the screen's scale and copies it to
    // the screen in one step.
    virtual void paint_client(Graphics::TBitmap& target, const Bounds& area) = 0;
    // The user asked to close the window (title bar, window manager).
    virtual void close_requested() = 0;
};

class ButtonClient {
public:
    virtual ~ButtonClient() = default;
    // Clicked, or Space or Enter while it has the focus.
    virtual void button_pressed() = 0;
};

// A push button on a window; destroying the peer removes it.
class ButtonPeer {
public:
    virtual ~ButtonPeer() = default;
};

// A face for a control's text as the form description stores it: its name,
// and its height in the system's convention (negative: the characters'
// height in the form's pixels; positive: the line's, leading included).
struct FontParams {
    std::string name;
    int height = 0;
};

struct WindowParams {
    // The window's outer corner on the screen (a window manager's frame
    // included) and the size of its client area, in the form's pixels.
    Bounds client;
    std::string caption;     // the title bar
    std::string title;       // the application's name in taskbars and window lists
    Graphics::TColor color;  // client background behind the children
    const Graphics::TBitmap* icon = nullptr;
    // The pixels per inch the form was laid out at: every place, size and
    // font height given to the window is in these, and the window shows them
    // scaled to the screen's own.
    int pixels_per_inch = DisplayScale::kDefaultPixelsPerInch;
};

// A top-level window; destroying the peer destroys the window. Places and
// areas are in the form's pixels.
class WindowPeer {
public:
    virtual ~WindowPeer() = default;
    // The first button added takes the focus when the window first activates.
    // A backend without the font's face draws the caption in a face of its own.
    virtual std::unique_ptr<ButtonPeer> add_button(const Bounds& bounds, const std::string& caption,
                                                   const FontParams& font, ButtonClient& client) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Marks the whole client area, or a part of it, for repainting on a later
    // pass of the event loop. A frame that changes only part of the window
    // then costs only that part.
    virtual void invalidate() = 0;
    virtual void invalidate(const Bounds& area) = 0;
    // Repaints whatever is marked before returning.
    virtual void update() = 0;
};

// The window system behind the forms: FLTK on a display, the system's own
// windows on Windows, or a headless stand-in for tests. Its event loop also dispatches posted messages.
class Backend : public Messaging::EventLoop {
public:
    // The program starts, before any form is read: a system whose taskbar
    // entry is an application window of its own makes it now, titled and
    // with the icon, so that a box raised from then on has an owner. Others
    // have nothing to make.
    virtual void start_application(const std::string& /*title*/, const Graphics::TBitmap* /*icon*/) {}
    virtual std::unique_ptr<WindowPeer> create_window(const WindowParams& params, WindowClient& client) = 0;
    // Modal: other windows take no input until the user dismisses the box;
    // posted messages go on being dispatched meanwhile. Afterwards the window
    // that was active before is active again.
    virtual void show_error_box(const std::string& title, const std::string& text) = 0;
};

// The screen of the system the program is built for: FLTK on Linux, the
// system's own windows on Windows, where it first has DLLs looked for in the
// system folder only. Raises std::runtime_error when there is no screen to be
// had (no X display).
std::unique_ptr<Backend> CreateSystemBackend();

}
