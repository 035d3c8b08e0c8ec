/*
 * Fetches a window property in one request and converts it into C++ containers. Read hands back
 * the raw Xlib buffer, which its caller must release with XFree; Items and Text copy what they
 * need first. The format decides whether the data suits them: 32 for lists, 8 for text. A missing
 * property leaves format 0, which matches neither and so yields an empty result.
 */
#include "tests/support/x11/XProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ScreenTest::XProperties {

namespace {

struct Property {
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
};

Property Read(Display* display, WindowId window, const std::string& name)
{
    Property property;
    Atom type = 0;
    unsigned long after = 0;
    const Atom atom = XInternAtom(display, name.c_str(), False);
    // The length counts 32-bit units, so 1 << 20 allows up to 4 MiB; False keeps the property on
    // the window.
    if (XGetWindowProperty(display, window, atom, 0, 1 << 20, False, AnyPropertyType, &type, &property.format,
                           &property.count, &after, &property.data) != Success)
        return {};
    return property;
}

}

std::vector<unsigned long> Items(Display* display, WindowId window, const std::string& name)
{
    const Property property = Read(display, window, name);
    std::vector<unsigned long> items;
    // Xlib hands 32-bit items over as longs.
    if (property.format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(property.data);
        items.assign(longs, longs + property.count);
    }
    if (property.data)
        XFree(property.data);
    return items;
}

std::string Text(Display* display, WindowId window, const std::string& name)
{
    const Property property = Read(display, window, name);
    std::string text;
    if (property.format == 8)
        text.assign(reinterpret_cast<const char*>(property.data), property.count);
    if (property.data)
        XFree(property.data);
    return text;
}

std::vector<std::string> AtomNames(Display* display, WindowId window, const std::string& name)
{
    std::vector<std::string> names;
    for (unsigned long atom : Items(display, window, name)) {
        char* atom_name = XGetAtomName(display, Atom(atom));
        // An id that names no atom is skipped, so the result can be shorter than the list.
        if (atom_name) {
            names.emplace_back(atom_name);
            XFree(atom_name);
        }
    }
    return names;
}

}
