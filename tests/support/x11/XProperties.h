#pragma once

#include "tests/support/x11/XDisplay.h"

#include <string>
#include <vector>

// Reading a window's properties as a window manager or a pager reads them.
// A window that is gone, or has no such property, gives an empty result.
namespace ScreenTest::XProperties {

// The 32-bit items of a list property (CARDINAL, WINDOW, ATOM).
std::vector<unsigned long> Items(_XDisplay* display, WindowId window, const std::string& name);
// A text property, in UTF-8 or Latin-1 as it was stored.
std::string Text(_XDisplay* display, WindowId window, const std::string& name);
// The names of the atoms an ATOM list property holds.
std::vector<std::string> AtomNames(_XDisplay* display, WindowId window, const std::string& name);

}
