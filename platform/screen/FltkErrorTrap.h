#pragma once

#include <functional>

namespace Screen {

// Our code runs inside the toolkit's event handling and drawing: message
// handlers, a client's paint, a button's press. An exception must not unwind
// through the toolkit's frames, which would leave it half-way (a drawing left
// in the back buffer), so it is caught there and raised again once the
// toolkit's call has returned to us. The toolkit's state is per process, and
// so is the trap.

// Runs `call`; an exception it raises is kept for RaiseTrappedError. While one
// is kept, a further one is reported on stderr and dropped.
void TrapErrors(const std::function<void()>& call);
bool ErrorTrapped();
// Raises the kept exception, if any, and empties the trap.
void RaiseTrappedError();

}
