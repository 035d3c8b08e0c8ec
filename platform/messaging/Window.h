#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Messaging {

// A window handle: a number, never a pointer, so a message posted to a window
// that is gone finds nothing instead of freed memory. Handles are not reused;
// on Windows the number is the system's own handle, which the system gives
// out again only after a great many others.
using HWND = std::uintptr_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_USER = 0x0400;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// The procedure of a window: every message of the window is passed to it.
using TWndMethod = std::function<void(TMessage&)>;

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
