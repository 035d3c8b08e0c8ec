#include "timer/TimerCallback.h"

#include "platform/messaging/Window.h"

namespace Timer {

std::atomic<bool> TickPending{false};

void TimerCallback(MmSystem::UINT, MmSystem::UINT, MmSystem::DWORD_PTR dwUser, MmSystem::DWORD_PTR,
                   MmSystem::DWORD_PTR)
{
    // Raised before the post, not after: posted first, the tick could be
    // dispatched by an idle UI thread before its flag is up, and dropped.
    TickPending.store(true);
    Messaging::PostMessage(Messaging::HWND(dwUser), WM_MMTIMER, 0, 0);
}

}
