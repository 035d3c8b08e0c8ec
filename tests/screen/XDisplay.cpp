/*
 * Opens the display named by DISPLAY or throws; the returned handle carries XCloseDisplay as its
 * deleter.
 */
#include "tests/screen/XDisplay.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace ScreenTest {

XDisplay OpenXDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("cannot open the X display");
    return XDisplay(display, XCloseDisplay);
}

}
