/*
 * Watches the root window for new top-level windows and sends synthetic Enter keys over one
 * connection to the X server. The constructor subscribes to the root's child events, and
 * WaitForMap then picks map notices out of that connection's queue, so a caller that wants only
 * fresh windows calls Drain before starting whatever opens one.
 */
#include "bench/screen/XScreen.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <poll.h>

#include <stdexcept>

namespace Bench {

XScreen::XScreen()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        throw std::runtime_error("cannot open the X display");
    if (!XShmQueryExtension(m_display)) {
        // The destructor does not run when a constructor throws, so the connection is closed here
        // by hand.
        XCloseDisplay(m_display);
        throw std::runtime_error("the X server has no MIT-SHM");
    }
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
}

XScreen::~XScreen() { XCloseDisplay(m_display); }

void XScreen::Drain() { XSync(m_display, True); }

std::optional<XScreen::Mapped> XScreen::WaitForMap(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const Window root = DefaultRootWindow(m_display);
    for (;;) {
        // Events Xlib has already read no longer wake poll, so its queue is emptied before each
        // wait.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect)
                return Mapped { event.xmap.window, Clock::now() };
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Less than a millisecond left truncates to 0 and counts as expired.
        if (left.count() <= 0)
            return std::nullopt;
        pollfd connection { ConnectionNumber(m_display), POLLIN, 0 };
        ::poll(&connection, 1, int(left.count()));
    }
}

void XScreen::PressEnter(Window window)
{
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XKeyEvent key {};
    key.display = m_display;
    key.window = window;
    key.root = DefaultRootWindow(m_display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(m_display, XK_Return);
    key.type = KeyPress;
    XSendEvent(m_display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    XSendEvent(m_display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    XFlush(m_display);
}

}
