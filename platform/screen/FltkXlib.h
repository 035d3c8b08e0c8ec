#pragma once

// Xlib names a global type Screen, which our namespace Screen would collide
// with. Every toolkit header that pulls in Xlib is read through this one, with
// Xlib's type renamed while it is parsed. Include it before other FLTK headers.
#define Screen XlibScreen
#include <FL/fl_draw.H>
#include <FL/x.H>
#undef Screen
