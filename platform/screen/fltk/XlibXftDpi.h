#pragma once

namespace Screen {

// The screen's pixels per inch as the desktop sets it for every program:
// `Xft.dpi` in the X resource database (the text of the root window's
// RESOURCE_MANAGER property, which may be null), rounded to a whole number.
// 96 when it is not set, or not a number from kMinXftDpi to kMaxXftDpi: a
// value far outside what desktops set (half to five times 96) would leave
// the error box without margins or its text unreadable.
int XftDpi(const char* resources);

inline constexpr int kMinXftDpi = 48;
inline constexpr int kMaxXftDpi = 480;

}
