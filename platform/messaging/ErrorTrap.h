#pragma once

#include <functional>

namespace Messaging {

// Our code runs inside the window system's event handling and drawing (a
// toolkit's handlers, the system's window procedures): message handlers, a
// client's paint, a button's press. An exception must not unwind through the
// window system's frames, which would leave it half-way (a drawing left in
// the back buffer) or cannot be unwound at all, so it is caught there and
// raised again once the window system's call has returned to us. The trap is
// per process, as the UI thread is.

// Runs `call`; an exception it raises is kept for RaiseTrappedError. While one
// is kept, a further one is reported on stderr and dropped.
void TrapErrors(const std::function<void()>& call);
bool ErrorTrapped();
// Raises the kept exception, if any, and empties the trap.
void RaiseTrappedError();

}
