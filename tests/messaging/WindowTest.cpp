/*
 * Checks how posting, pumping and deallocating windows work together. A post queues a message,
 * pumping the loop on the test thread runs the window's procedure, and deallocation ends both new
 * posts and messages still queued. The test thread allocates the windows and pumps, so what the
 * procedures record needs no lock even while other threads post. Tests that wait for a message
 * pump until a condition holds or kWatchdog runs out.
 */
#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/messaging/Window.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Messaging;
using namespace std::chrono_literals;
using Testing::PumpUntil;

namespace {

// Bounds a pump, so that a lost message fails the test instead of hanging it.
constexpr auto kWatchdog = 5s;

struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that keeps what it receives, deallocated when the test ends.
class RecordingWindow {
public:
    // The procedure captures this, so the object must stay at its address while the window lives;
    // hence no copies.
    RecordingWindow()
        : m_handle(AllocateHWnd([this](TMessage& message) {
            received.push_back({message.Msg, message.WParam, message.LParam});
            threads.push_back(std::this_thread::get_id());
        }))
    {
    }
    ~RecordingWindow() { DeallocateHWnd(m_handle); }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND handle() const { return m_handle; }

    // Both vectors grow together: threads[i] is the thread that handled received[i].
    std::vector<Received> received;
    std::vector<std::thread::id> threads;

private:
    HWND m_handle;
};

TEST(Window, PostsFromOtherThreadsArriveOnTheOwningThreadInOrder)
{
    constexpr LPARAM kPerPoster = 500;
    ThreadMessageLoop loop;
    RecordingWindow window;
    std::vector<std::thread> posters;
    for (WPARAM poster = 0; poster < 2; ++poster) {
        // wParam names the poster and lParam numbers its messages, so that order can be checked
        // for each poster on its own.
        posters.emplace_back([&window, poster] {
            for (LPARAM i = 0; i < kPerPoster; ++i)
                EXPECT_TRUE(PostMessage(window.handle(), WM_USER + 1, poster, i));
        });
    }
    bool all_arrived = PumpUntil(loop, [&] { return window.received.size() == 2 * kPerPoster; }, kWatchdog);
    // Join before asserting: a failed ASSERT leaves the test, and destroying a thread that is
    // still joinable ends the process.
    for (auto& poster : posters)
        poster.join();
    ASSERT_TRUE(all_arrived);

    // How the two posters interleave is left open; only each one's own order counts. With next at
    // {3, 0}, a message from poster 0 must carry 3, and next[0] becomes 4.
    LPARAM next[2] = {0, 0};
    for (const Received& message : window.received) {
        EXPECT_EQ(message.msg, WM_USER + 1);
        ASSERT_LT(message.wParam, 2u);
        EXPECT_EQ(message.lParam, next[message.wParam]++) << "poster " << message.wParam;
    }
    for (std::thread::id thread : window.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(Window, PostToAGoneWindowIsRefused)
{
    HWND window = AllocateHWnd([](TMessage&) {});
    EXPECT_TRUE(PostMessage(window, WM_USER, 0, 0));
    DeallocateHWnd(window);
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    // Handle 0 is refused too. The race test below relies on it: its posters start before there is
    // a window.
    EXPECT_FALSE(PostMessage(0, WM_USER, 0, 0));
    // The next window gets a new handle; the old one stays dead.
    HWND next = AllocateHWnd([](TMessage&) {});
    EXPECT_NE(next, window);
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    DeallocateHWnd(next);
}

TEST(Window, MessagesQueuedForADeallocatedWindowAreDropped)
{
    ThreadMessageLoop loop;
    RecordingWindow kept;
    int dropped_calls = 0;
    HWND gone = AllocateHWnd([&](TMessage&) { ++dropped_calls; });
    // The dead window's messages lie on both sides of the live one's, so dropping must go by
    // window and not by place in the queue.
    PostMessage(gone, WM_USER, 1, 0);
    PostMessage(kept.handle(), WM_USER, 2, 0);
    PostMessage(gone, WM_USER, 3, 0);
    DeallocateHWnd(gone);

    ASSERT_TRUE(PumpUntil(loop, [&] { return !kept.received.empty(); }, kWatchdog));
    // The pump above may stop at the kept message; this pass would deliver the third one if it
    // were still queued.
    loop.process_events(0ms);
    EXPECT_EQ(dropped_calls, 0);
    ASSERT_EQ(kept.received.size(), 1u);
    EXPECT_EQ(kept.received[0].wParam, 2u);
}

TEST(Window, ProcedureMayDeallocateAnotherWindowWhoseMessagesAreQueued)
{
    ThreadMessageLoop loop;
    RecordingWindow victim;
    HWND victim_handle = victim.handle();
    bool killer_ran = false;
    HWND killer = AllocateHWnd([&](TMessage&) {
        killer_ran = true;
        DeallocateHWnd(victim_handle);
    });
    PostMessage(killer, WM_USER, 0, 0);
    PostMessage(victim_handle, WM_USER, 0, 0);
    PostMessage(victim_handle, WM_USER, 0, 0);

    // The killer's message is first in the queue, so both of the victim's come up after its handle
    // is gone.
    ASSERT_TRUE(PumpUntil(loop, [&] { return killer_ran; }, kWatchdog));
    loop.process_events(0ms);
    EXPECT_TRUE(victim.received.empty());
    DeallocateHWnd(killer);
}

TEST(Window, ProcedureMayDeallocateItsOwnWindowAndKeepUsingItsCaptures)
{
    ThreadMessageLoop loop;
    auto state = std::make_shared<std::vector<int>>();
    // Expires when the last copy of the procedure, and with it the captured state, is destroyed.
    std::weak_ptr<std::vector<int>> watch = state;
    // Captured by reference because the handle is known only once AllocateHWnd returns, which is
    // before any message is pumped.
    HWND window = 0;
    window = AllocateHWnd([state, &window](TMessage&) {
        DeallocateHWnd(window);
        // Still alive while this call runs, though the registry let go of it.
        state->push_back(1);
    });
    // From here on only the procedure keeps the vector alive.
    state.reset();
    PostMessage(window, WM_USER, 0, 0);
    PostMessage(window, WM_USER, 0, 0);

    ASSERT_TRUE(PumpUntil(loop, [&] { return watch.expired(); }, kWatchdog));
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
}

TEST(Window, ProcedureMayAllocateAWindowAndPostToIt)
{
    ThreadMessageLoop loop;
    std::unique_ptr<RecordingWindow> created;
    HWND parent = AllocateHWnd([&](TMessage&) {
        created = std::make_unique<RecordingWindow>();
        EXPECT_TRUE(PostMessage(created->handle(), WM_USER, 7, 0));
    });
    PostMessage(parent, WM_USER, 0, 0);

    // created is null until the parent's procedure has run, so it is tested first.
    ASSERT_TRUE(PumpUntil(loop, [&] { return created && !created->received.empty(); }, kWatchdog));
    EXPECT_EQ(created->received[0].wParam, 7u);
    DeallocateHWnd(parent);
}

// Posters hammer whatever window is current while the owner allocates and
// frees windows under them: no post may reach a window after its
// deallocation returned, and nothing may touch freed memory (run under the
// sanitizers).
TEST(Window, PostingRacesWithDeallocation)
{
    constexpr int kRounds = 200;
    ThreadMessageLoop loop;
    std::atomic<HWND> target = 0;
    std::atomic<bool> stop = false;
    std::vector<std::thread> posters;
    for (int i = 0; i < 2; ++i) {
        posters.emplace_back([&] {
            while (!stop.load()) {
                PostMessage(target.load(), WM_USER, 0, 0);
                std::this_thread::yield();
            }
        });
    }
    int late_deliveries = 0;
    bool all_rounds_delivered = true;
    // The first round without a delivery ends the loop, so a failure costs one watchdog time and
    // not 200.
    for (int round = 0; round < kRounds && all_rounds_delivered; ++round) {
        bool deallocated = false;
        int delivered = 0;
        HWND window = AllocateHWnd([&](TMessage&) {
            ++delivered;
            // Adds 1 for a call made after DeallocateHWnd returned, and 0 otherwise.
            late_deliveries += deallocated;
        });
        target = window;
        all_rounds_delivered = PumpUntil(loop, [&] { return delivered > 0; }, kWatchdog);
        DeallocateHWnd(window);
        deallocated = true;
        // Gives posts left over from this round their chance to arrive late while the locals the
        // procedure refers to still exist.
        loop.process_events(0ms);
    }
    stop = true;
    for (auto& poster : posters)
        poster.join();
    loop.process_events(0ms);
    EXPECT_TRUE(all_rounds_delivered);
    EXPECT_EQ(late_deliveries, 0);
}

}
