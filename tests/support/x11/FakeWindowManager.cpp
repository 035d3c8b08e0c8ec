/*
 * Looks at and acts on the windows of an X display through the connection it holds. The methods
 * that send something end in XSync, so the server has handled the request when they return, though
 * the program that owns the window may still have to react. The hint readers answer a missing hint
 * with an empty value or 0, while geometry() throws when it cannot read the window.
 */
#include "tests/support/x11/FakeWindowManager.h"

#include "tests/support/x11/XProperties.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace ScreenTest {

FakeWindowManager::FakeWindowManager()
    : m_display(OpenXDisplay())
{
}

void FakeWindowManager::activate(WindowId window) const
{
    XSetInputFocus(m_display.get(), window, RevertToParent, CurrentTime);
    XSync(m_display.get(), False);
}

void FakeWindowManager::request_close(WindowId window) const
{
    Display* display = m_display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

std::vector<WindowId> FakeWindowManager::visible_windows() const
{
    Display* display = m_display.get();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<WindowId> visible;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return visible;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // Unmapped windows are children of the root too, so only viewable ones are taken.
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            visible.push_back(children[i]);
    }
    XFree(children);
    return visible;
}

WindowGeometry FakeWindowManager::geometry(WindowId window) const
{
    Display* display = m_display.get();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        throw std::runtime_error("no such window");
    int left = 0;
    int top = 0;
    Window child = 0;
    // The position in attributes is relative to the parent, which need not be the root, so the
    // window's own corner is translated to root coordinates.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    return {left, top, attributes.width, attributes.height};
}

std::string FakeWindowManager::icon_name(WindowId window) const
{
    char* name = nullptr;
    if (!XGetIconName(m_display.get(), window, &name) || !name)
        return {};
    std::string result(name);
    XFree(name);
    return result;
}

std::vector<std::string> FakeWindowManager::window_class(WindowId window) const
{
    XClassHint hint{};
    if (!XGetClassHint(m_display.get(), window, &hint))
        return {};
    // Copied before the two strings, which Xlib allocated for the caller, are freed.
    std::vector<std::string> result{hint.res_name, hint.res_class};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

IconImage FakeWindowManager::icon(WindowId window) const
{
    const std::vector<unsigned long> items = XProperties::Items(m_display.get(), window, "_NET_WM_ICON");
    IconImage image;
    if (items.size() < 2)
        return image;
    // The items are width, height, then pixels: 2, 1, a, b gives a 2 by 1 image of a and b. Items
    // after the first image are left alone, and a property cut short gives fewer pixels than its
    // size says.
    image.width = int(items[0]);
    image.height = int(items[1]);
    const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
    for (std::size_t i = 0; i < pixels && 2 + i < items.size(); ++i)
        image.argb.push_back(std::uint32_t(items[2 + i]));
    return image;
}

WindowId FakeWindowManager::transient_for(WindowId window) const
{
    Window owner = 0;
    return XGetTransientForHint(m_display.get(), window, &owner) ? owner : 0;
}

std::vector<std::string> FakeWindowManager::states(WindowId window) const
{
    return XProperties::AtomNames(m_display.get(), window, "_NET_WM_STATE");
}

}
