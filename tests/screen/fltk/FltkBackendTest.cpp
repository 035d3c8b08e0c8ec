/*
 * Checks how the FLTK backend's event loop delivers posted messages: a post from another thread
 * must end a wait that has no timeout, and an exception from a handler must reach the caller
 * without losing the messages queued behind it.
 */
#include "platform/messaging/Window.h"
#include "tests/screen/fltk/FltkScreenFixture.h"
#include "tests/support/HangWatchdog.h"

#include <stdexcept>
#include <thread>

namespace ScreenTest {
namespace {

using FltkEventLoopTest = FltkScreenFixture;

constexpr std::chrono::seconds kHang(60);

TEST_F(FltkEventLoopTest, WaitWithoutTimeoutWakesForAMessageFromAnotherThread)
{
    int received = 0;
    const Messaging::HWND receiver = Messaging::AllocateHWnd([&](Messaging::TMessage& message) {
        received = int(message.WParam);
    });
    std::thread poster([&] { Messaging::PostMessage(receiver, Messaging::WM_USER, 7, 0); });
    {
        Testing::HangWatchdog watchdog("process_events without a timeout", kHang);
        // A negative timeout waits without limit. The loop is needed because a turn may end for
        // some other event before the message arrives.
        while (received == 0)
            backend->process_events(std::chrono::milliseconds(-1));
    }
    poster.join();
    Messaging::DeallocateHWnd(receiver);
    EXPECT_EQ(received, 7);
}

// What a handler raises comes out of the loop's caller; the messages behind
// it are dispatched on the next turns, in order.
TEST_F(FltkEventLoopTest, HandlerErrorsComeOutOfProcessEvents)
{
    std::vector<int> handled;
    const Messaging::HWND receiver = Messaging::AllocateHWnd([&](Messaging::TMessage& message) {
        // Recorded before the throw, so the failing message counts as handled and a second
        // delivery of it would show in the list.
        handled.push_back(int(message.WParam));
        if (message.WParam == 1)
            throw std::runtime_error("handler failed");
    });
    for (int value : {1, 2, 3})
        Messaging::PostMessage(receiver, Messaging::WM_USER, Messaging::WPARAM(value), 0);

    // The exception for message 1 ends this pump; the next one must bring 2 and 3 to the same
    // receiver.
    EXPECT_THROW(pump_until([&] { return !handled.empty(); }), std::runtime_error);
    EXPECT_TRUE(pump_until([&] { return handled.size() == 3; }));
    Messaging::DeallocateHWnd(receiver);
    EXPECT_EQ(handled, (std::vector<int>{1, 2, 3}));
}

}
}
