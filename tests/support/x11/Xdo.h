#pragma once

#include "tests/support/x11/XDisplay.h"

#include <string>
#include <vector>

// Real input and window look-ups through xdotool, as a user at the display
// would cause them. Each call raises std::runtime_error when xdotool fails
// (a look-up that finds nothing is not a failure).
namespace ScreenTest::Xdo {

// Mapped windows whose title matches the regular expression.
std::vector<WindowId> SearchName(const std::string& pattern);
// Mapped windows whose WM_CLASS instance name matches.
std::vector<WindowId> SearchClassName(const std::string& pattern);
std::string WindowName(WindowId window);

void Click(int x, int y);
// Resizes the window as a user dragging its corner would have it resized.
void Resize(WindowId window, int width, int height);
// A key by its X keysym name: "Return", "space", "Escape", "KP_Enter".
void Key(const std::string& keysym);
void KeyDown(const std::string& keysym);
void KeyUp(const std::string& keysym);

}
