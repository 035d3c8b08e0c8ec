#pragma once

// Xlib names a global type Screen, which our namespace Screen collides with.
// Xlib's headers are read only through this one, with that type renamed
// while they are parsed. A toolkit header that pulls in Xlib (x.H, fl_draw.H)
// comes after it and finds Xlib read already.
#define Screen XlibScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#undef Screen
