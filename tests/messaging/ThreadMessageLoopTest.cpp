#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/messaging/Window.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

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

TEST(ThreadMessageLoop, WaitEndsAtItsTimeoutWhenNothingIsPosted)
{
    ThreadMessageLoop loop;
    Testing::HangWatchdog watchdog("process_events(5ms)", 10s);
    loop.process_events(5ms);
    EXPECT_FALSE(Testing::PumpUntil(loop, [] { return false; }, 20ms));
}

}
