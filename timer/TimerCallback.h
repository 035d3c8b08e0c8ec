#pragma once

#include "platform/messaging/Message.h"
#include "platform/mmsystem/MmSystem.h"

#include <atomic>

namespace Timer {

inline constexpr Messaging::UINT WM_MMTIMER = Messaging::WM_USER + 100;

// Raised on the timer thread for every period, lowered on the UI thread after
// a handler has run: ticks that queue while it is raised collapse into one.
// The only datum two threads touch. It is one flag for the whole process, not
// one per timer, because the callback gets nothing but a window handle and
// must never reach a component (MMTimer.h says what that means for a second
// timer).
extern std::atomic<bool> TickPending;

// Called by the timer service on its own thread once per period, with the
// utility window's handle as the user word. Touches no component.
void TimerCallback(MmSystem::UINT uTimerID, MmSystem::UINT uMsg, MmSystem::DWORD_PTR dwUser,
                   MmSystem::DWORD_PTR dw1, MmSystem::DWORD_PTR dw2);

}
