/*
 * Questions and instructs the window manager over an X connection of its own. Facts about the
 * whole desktop come from properties on the root window, facts about one window from that window's
 * properties, and the keyboard focus from the X server itself. Each call reads afresh, and a
 * missing property shows up as 0, an empty value or nullopt, so a caller can poll until the window
 * manager has caught up.
 */
#include "tests/support/x11/WindowManagerView.h"

#include "tests/support/x11/XProperties.h"

#include <X11/Xlib.h>

namespace ScreenTest {

namespace {

unsigned long Root(Display* display)
{
    return DefaultRootWindow(display);
}

WindowId FirstItem(Display* display, WindowId window, const std::string& name)
{
    const std::vector<unsigned long> items = XProperties::Items(display, window, name);
    return items.empty() ? 0 : items.front();
}

// 0 for the root and for a window that is gone.
WindowId Parent(Display* display, WindowId window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    // Xlib allocates the child list even though only the parent is wanted here.
    if (children)
        XFree(children);
    return parent;
}

}

WindowManagerView::WindowManagerView()
    : m_display(OpenXDisplay())
{
}

// The check window names itself, so a stale property left by a window
// manager that has gone does not count.
bool WindowManagerView::running() const
{
    Display* display = m_display.get();
    const WindowId check = FirstItem(display, Root(display), "_NET_SUPPORTING_WM_CHECK");
    return check != 0 && FirstItem(display, check, "_NET_SUPPORTING_WM_CHECK") == check;
}

WindowId WindowManagerView::active_window() const
{
    return FirstItem(m_display.get(), Root(m_display.get()), "_NET_ACTIVE_WINDOW");
}

bool WindowManagerView::has_keyboard_focus(WindowId window) const
{
    Display* display = m_display.get();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Climbs from the focused window towards the root, so focus in a nested child counts for its
    // ancestors too. PointerRoot is a mode constant rather than a window id, and the root's parent
    // is 0; either ends the walk.
    for (WindowId at = focus; at != 0 && at != PointerRoot; at = Parent(display, at)) {
        if (at == window)
            return true;
    }
    return false;
}

std::optional<FrameExtents> WindowManagerView::frame_extents(WindowId window) const
{
    const std::vector<unsigned long> items = XProperties::Items(m_display.get(), window, "_NET_FRAME_EXTENTS");
    if (items.size() != 4)
        return std::nullopt;
    // EWMH orders the items left, right, top, bottom: 1, 1, 20, 5 gives a top of 20.
    return FrameExtents{int(items[0]), int(items[1]), int(items[2]), int(items[3])};
}

std::string WindowManagerView::visible_name(WindowId window) const
{
    return XProperties::Text(m_display.get(), window, "_NET_WM_VISIBLE_NAME");
}

std::string WindowManagerView::visible_icon_name(WindowId window) const
{
    return XProperties::Text(m_display.get(), window, "_NET_WM_VISIBLE_ICON_NAME");
}

std::vector<WindowId> WindowManagerView::stacking() const
{
    return XProperties::Items(m_display.get(), Root(m_display.get()), "_NET_CLIENT_LIST_STACKING");
}

void WindowManagerView::request_maximise(WindowId window) const
{
    Display* display = m_display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // add
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 2; // from a pager or taskbar
    // Sent to the root with the substructure masks, the message reaches the window manager, which
    // listens for them there. XSync waits only until the server has handled the request; the
    // window may be maximised later.
    XSendEvent(display, Root(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

}
