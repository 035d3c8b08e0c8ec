#pragma once

#include "platform/messaging/Message.h"

#include <cstddef>

namespace Messaging {

// A hidden window owned by the calling thread; every message posted to it is
// dispatched to `method` by that thread's message loop.
HWND AllocateHWnd(TWndMethod method);
// After this returns no message of `window` is dispatched any more; messages
// still queued for it are dropped.
void DeallocateHWnd(HWND window);

// The utility windows of the process that are not deallocated yet.
std::size_t UtilityWindowCount();

// Any thread. Queues the message to the thread that owns `window` and returns
// at once; false when the window does not exist (or no longer does).
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Default handling of a message a window procedure does not handle itself.
LRESULT DefWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

}
