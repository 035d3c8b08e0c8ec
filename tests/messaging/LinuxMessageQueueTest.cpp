#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/messaging/LinuxMessageQueue.h"
#include "platform/messaging/Window.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <stdexcept>
#include <vector>

using namespace Messaging;
using namespace std::chrono_literals;
using Testing::PumpUntil;

namespace {

constexpr auto kWatchdog = 5s;

bool WakeSignalled(const LinuxMessageQueue& queue)
{
    pollfd wake{queue.wake_fd(), POLLIN, 0};
    return ::poll(&wake, 1, 0) == 1;
}

LinuxMessageQueue::Posted Message(HWND window, WPARAM wParam)
{
    return {window, TMessage{WM_USER, wParam, 0, 0}};
}

// A window procedure that runs a nested loop sees the rest of the outer batch
// before what was posted since, and the outer dispatch does not run anything
// twice once the nested loop returns.
TEST(LinuxMessageQueue, NestedLoopKeepsPostingOrder)
{
    ThreadMessageLoop loop;
    std::vector<WPARAM> order;
    bool nested_finished = false;
    HWND window = 0;
    window = AllocateHWnd([&](TMessage& message) {
        order.push_back(message.WParam);
        if (message.WParam != 1)
            return;
        PostMessage(window, WM_USER, 4, 0);
        nested_finished = PumpUntil(loop, [&] { return order.size() == 4; }, kWatchdog);
    });
    for (WPARAM i = 1; i <= 3; ++i)
        PostMessage(window, WM_USER, i, 0);

    ASSERT_TRUE(PumpUntil(loop, [&] { return order.size() >= 4; }, kWatchdog));
    loop.process_events(0ms);
    EXPECT_TRUE(nested_finished);
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3, 4}));
    DeallocateHWnd(window);
}

// A window that posts to itself on every message must not keep one dispatch
// going for ever: what is posted meanwhile waits for the next call.
TEST(LinuxMessageQueue, DispatchTakesOnlyWhatWasQueuedWhenCalled)
{
    auto queue = LinuxMessageQueue::ForCurrentThread();
    int calls = 0;
    HWND window = 0;
    window = AllocateHWnd([&](TMessage&) {
        ++calls;
        PostMessage(window, WM_USER, 0, 0);
    });
    PostMessage(window, WM_USER, 0, 0);
    PostMessage(window, WM_USER, 0, 0);

    EXPECT_EQ(queue->dispatch_pending(), 2u);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(queue->size(), 2u);
    EXPECT_EQ(queue->dispatch_pending(), 2u);
    EXPECT_EQ(calls, 4);
    DeallocateHWnd(window);
    EXPECT_EQ(queue->dispatch_pending(), 2u);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(queue->size(), 0u);
}

TEST(LinuxMessageQueue, WakeDescriptorIsReadableWhileMessagesWait)
{
    LinuxMessageQueue queue;
    HWND window = AllocateHWnd([](TMessage&) {});
    EXPECT_FALSE(WakeSignalled(queue));
    queue.post(Message(window, 1));
    queue.post(Message(window, 2));
    EXPECT_TRUE(WakeSignalled(queue));
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.dispatch_pending(), 2u);
    EXPECT_FALSE(WakeSignalled(queue));
    EXPECT_EQ(queue.size(), 0u);
    DeallocateHWnd(window);
}

// A procedure that throws leaves the rest of the batch queued and the loop
// signalled, so a loop that waits for ever still comes back for it.
TEST(LinuxMessageQueue, ProcedureThatThrowsLeavesTheRestQueued)
{
    LinuxMessageQueue queue;
    std::vector<WPARAM> seen;
    HWND window = AllocateHWnd([&](TMessage& message) {
        seen.push_back(message.WParam);
        if (message.WParam == 1)
            throw std::runtime_error("procedure failed");
    });
    for (WPARAM i = 1; i <= 3; ++i)
        queue.post(Message(window, i));

    EXPECT_THROW(queue.dispatch_pending(), std::runtime_error);
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_TRUE(WakeSignalled(queue));
    EXPECT_EQ(queue.dispatch_pending(), 2u);
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2, 3}));
    DeallocateHWnd(window);
}

}
