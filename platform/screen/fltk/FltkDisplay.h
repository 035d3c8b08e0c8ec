#pragma once

namespace Screen {

// The toolkit's connection to the X server: one per process, opened by the
// backend and used by every window and box it makes.

// Opens the connection unless it is open already, and returns the screen's
// pixels per inch as the desktop sets them (Xft.dpi) at this moment. Raises
// std::runtime_error when there is no display: the toolkit's own opening
// would end the process instead.
int OpenDisplay();

// Repaints what is marked in every window of the process, not one window's
// alone, shows or hides what waits for it, and returns once the X server has
// done it all: the toolkit's flush only sends the requests.
void RepaintEveryWindow();

}
