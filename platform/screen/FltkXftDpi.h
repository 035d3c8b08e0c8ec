#pragma once

namespace Screen {

// The screen's pixels per inch as the desktop sets it for every program:
// `Xft.dpi` in the X resource database (the text of the root window's
// RESOURCE_MANAGER property, which may be null), rounded to a whole number.
// 96 when it is not set, or not a number from 1 to kMaxXftDpi.
int XftDpi(const char* resources);

inline constexpr int kMaxXftDpi = 4800;

}
