#pragma once

namespace Screen {

// Draws what waits to be drawn, shows or hides what waits for it, and
// returns once the X server has done it all: the toolkit's flush only sends
// the requests.
void SyncWithServer();

}
