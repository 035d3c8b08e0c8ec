#pragma once

// Xlib names a global type Screen, which our namespace Screen collides with.
// The toolkit headers that pull in Xlib (x.H, fl_draw.H) are read only through
// this one, with Xlib's type renamed while it is parsed, and so is the
// extension for images in memory shared with the server.
#define Screen XlibScreen
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/extensions/XShm.h>
#undef Screen

namespace Screen {

// Draws what waits to be drawn, shows or hides what waits for it, and
// returns once the server has done it all: Fl::flush() only sends requests.
inline void SyncWithServer()
{
    Fl::flush();
    XSync(fl_display, False);
}

}
