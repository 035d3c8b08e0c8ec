#pragma once

#include <memory>

struct _XDisplay; // Xlib's Display, kept out of the tests' headers

namespace ScreenTest {

// An X window's id, as Xlib and xdotool give it.
using WindowId = unsigned long;

using XDisplay = std::unique_ptr<_XDisplay, int (*)(_XDisplay*)>;

// A connection of the test's own to $DISPLAY; raises std::runtime_error when
// there is none.
XDisplay OpenXDisplay();

}
