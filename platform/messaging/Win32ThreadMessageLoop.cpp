#include "platform/messaging/ThreadMessageLoop.h"

#include "platform/messaging/ErrorTrap.h"
#include "platform/messaging/Window.h"

#include <algorithm>
#include <cstdint>
#include <windows.h>

namespace Messaging {

namespace {

// Posted at the start of a turn to mark where the messages queued before it
// end. Turns count up on each thread, and whichever loop dispatches a mark
// (ours, nested or not, or a modal loop of the system's) ends that turn and
// every turn begun before it.
constexpr UINT kTurnEnd = WM_APP + 0x3FFF;

class TurnMarks {
public:
    TurnMarks()
        : m_window(AllocateHWnd([this](TMessage& message) {
            if (message.Msg == kTurnEnd)
                m_ended = std::max(m_ended, std::uint64_t(message.WParam));
        }))
    {
    }
    ~TurnMarks() { DeallocateHWnd(m_window); }
    TurnMarks(const TurnMarks&) = delete;
    TurnMarks& operator=(const TurnMarks&) = delete;

    std::uint64_t begin_turn()
    {
        ::PostMessageW(reinterpret_cast<::HWND>(m_window), kTurnEnd, WPARAM(++m_begun), 0);
        return m_begun;
    }
    bool ended(std::uint64_t turn) const { return m_ended >= turn; }

private:
    HWND m_window;
    std::uint64_t m_begun = 0;
    std::uint64_t m_ended = 0;
};

TurnMarks& ThreadTurnMarks()
{
    thread_local TurnMarks marks;
    return marks;
}

DWORD WaitMilliseconds(std::chrono::milliseconds timeout)
{
    if (timeout.count() < 0)
        return INFINITE;
    return timeout.count() >= INFINITE ? INFINITE - 1 : DWORD(timeout.count());
}

// Keyboard messages go through the window's dialog handling, so Enter presses
// the default button and Tab moves the focus, as in the system's own dialogs.
void Dispatch(MSG& message)
{
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
        ::HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
        if (root && ::IsDialogMessageW(root, &message)) {
            RaiseTrappedError();
            return;
        }
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    RaiseTrappedError();
}

}

// The system's message loop: it serves the thread's windows and its utility
// windows alike. A turn dispatches what was queued when it began, in order;
// what is posted meanwhile waits for the next turn, so posters cannot keep it
// going. A loop nested in a dispatch (a modal one) first finishes the batch
// of the turn it interrupted, then goes on with what came since; the
// interrupted turn then finds its batch done and ends.
void ThreadMessageLoop::process_events(std::chrono::milliseconds timeout)
{
    TurnMarks& marks = ThreadTurnMarks();
    MSG message;
    if (timeout.count() < 0) {
        if (::GetMessageW(&message, nullptr, 0, 0) > 0)
            Dispatch(message);
    } else {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, WaitMilliseconds(timeout), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    const std::uint64_t turn = marks.begin_turn();
    while (!marks.ended(turn) && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        Dispatch(message);
    // The system hands out input and repaints only once no posted message is
    // left, which the mark never lets happen: they are taken here.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_PAINT))
        Dispatch(message);
}

}
