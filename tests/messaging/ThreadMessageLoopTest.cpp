#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/messaging/Window.h"
#include "tests/support/HangWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Messaging;
using namespace std::chrono_literals;

namespace {

TEST(ThreadMessageLoop, WaitWithoutTimeoutEndsWithAPostFromAnotherThread)
{
    ThreadMessageLoop loop;
    bool received = false;
    HWND window = AllocateHWnd([&](TMessage&) { received = true; });
    loop.process_events(0ms); // whatever earlier tests left signalled
    std::thread poster([window] {
        std::this_thread::sleep_for(20ms);
        PostMessage(window, WM_USER, 0, 0);
    });
    {
        Testing::HangWatchdog watchdog("process_events(-1)", 10s);
        // A spurious return would come back without the message.
        loop.process_events(-1ms);
    }
    poster.join();
    EXPECT_TRUE(received);
    DeallocateHWnd(window);
}

// The wait lasts its timeout, by the monotonic clock, and then ends without
// anything posted.
TEST(ThreadMessageLoop, WaitEndsAtItsTimeoutWhenNothingIsPosted)
{
    constexpr auto kTimeout = 50ms;
    ThreadMessageLoop loop;
    loop.process_events(0ms); // whatever earlier tests left signalled
    Testing::HangWatchdog watchdog("process_events(50ms)", 10s);
    const auto start = std::chrono::steady_clock::now();
    loop.process_events(kTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, kTimeout);
}

}
