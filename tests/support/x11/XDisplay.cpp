#include "tests/support/x11/XDisplay.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace ScreenTest {

namespace {

// Xlib's default handler ends the process. A window may go between a listing
// and a look at it: the failed call tells by its result, so such errors are
// quiet; any other is reported and the call's result tells the rest.
int ReportXError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        return 0;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, int(error->request_code));
    return 0;
}

}

XDisplay OpenXDisplay()
{
    static std::once_flag handler_set;
    std::call_once(handler_set, [] { XSetErrorHandler(ReportXError); });
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("cannot open the X display");
    return XDisplay(display, XCloseDisplay);
}

}
