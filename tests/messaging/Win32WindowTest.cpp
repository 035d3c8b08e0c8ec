#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/messaging/Window.h"
#include "tests/support/HangWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>
#include <windows.h>

// The system's names for its wide-character functions would rename ours.
#undef PostMessage
#undef DefWindowProc

using namespace std::chrono_literals;

namespace {

constexpr Messaging::UINT kTick = WM_USER + 100;

::HWND ToSystem(Messaging::HWND window) { return reinterpret_cast<::HWND>(window); }

// A utility window counting the ticks it is given, deallocated when the test ends.
class TickCounter {
public:
    TickCounter()
        : m_window(Messaging::AllocateHWnd([this](Messaging::TMessage& message) {
            if (message.Msg == kTick) {
                ++ticks;
                threads.push_back(std::this_thread::get_id());
                if (on_tick)
                    on_tick();
            }
        }))
    {
    }
    ~TickCounter() { Messaging::DeallocateHWnd(m_window); }
    TickCounter(const TickCounter&) = delete;
    TickCounter& operator=(const TickCounter&) = delete;

    Messaging::HWND handle() const { return m_window; }

    int ticks = 0;
    std::vector<std::thread::id> threads;
    std::function<void()> on_tick;

private:
    Messaging::HWND m_window;
};

// Posts `count` ticks from a thread of its own, `pause` apart.
std::thread Poster(Messaging::HWND window, int count, std::chrono::milliseconds pause)
{
    return std::thread([=] {
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_for(pause);
            Messaging::PostMessage(window, kTick, 0, 0);
        }
    });
}

bool IsMessageOnly(::HWND window)
{
    for (::HWND found = nullptr; (found = ::FindWindowExW(HWND_MESSAGE, found, nullptr, nullptr));)
        if (found == window)
            return true;
    return false;
}

TEST(Win32UtilityWindow, IsAMessageOnlyWindowOfTheSystem)
{
    TickCounter counter;
    ASSERT_TRUE(::IsWindow(ToSystem(counter.handle())));
    EXPECT_TRUE(IsMessageOnly(ToSystem(counter.handle())));
    EXPECT_FALSE(::IsWindowVisible(ToSystem(counter.handle())));
    EXPECT_EQ(::GetWindowThreadProcessId(ToSystem(counter.handle()), nullptr), ::GetCurrentThreadId());
}

// The system's own loop, not ours, delivers them: the posts are system messages.
TEST(Win32UtilityWindow, TicksPostedFromAnotherThreadArriveThroughTheSystemsLoop)
{
    Testing::HangWatchdog watchdog("the system's message loop", 30s);
    TickCounter counter;
    counter.on_tick = [&] {
        if (counter.ticks == 5)
            ::PostQuitMessage(0);
    };
    std::thread poster = Poster(counter.handle(), 5, 1ms);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    poster.join();
    EXPECT_EQ(counter.ticks, 5);
    for (std::thread::id thread : counter.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

// The message box's own modal loop goes on dispatching the ticks; the last
// one closes the box.
TEST(Win32UtilityWindow, TicksArriveWhileASystemMessageBoxIsOpen)
{
    constexpr int kTicks = 5;
    Testing::HangWatchdog watchdog("a message box that should have closed", 60s);
    TickCounter counter;
    counter.on_tick = [&] {
        if (counter.ticks < kTicks)
            return;
        if (::HWND box = ::FindWindowW(L"#32770", L"Ticks go on"))
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    // Ticks go on until the box is closed, however long it takes to appear.
    std::atomic<bool> closed = false;
    std::thread poster([&] {
        while (!closed.load()) {
            std::this_thread::sleep_for(20ms);
            Messaging::PostMessage(counter.handle(), kTick, 0, 0);
        }
    });
    const int answer = ::MessageBoxW(nullptr, L"Waiting for ticks", L"Ticks go on", MB_OK | MB_ICONSTOP);
    closed = true;
    poster.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_GE(counter.ticks, kTicks);
}

// What a procedure leaves to the default handling reaches the system, for
// that window: the text set through it is the window's own, read back
// without a message to the procedure.
TEST(Win32UtilityWindow, DefWindowProcIsTheSystemsDefaultHandlingForTheWindow)
{
    TickCounter counter;
    const wchar_t text[] = L"ticks";
    EXPECT_TRUE(Messaging::DefWindowProc(counter.handle(), WM_SETTEXT, 0, reinterpret_cast<Messaging::LPARAM>(text)));
    EXPECT_EQ(Messaging::DefWindowProc(counter.handle(), WM_GETTEXTLENGTH, 0, 0), 5);
    wchar_t held[16] = {};
    ::InternalGetWindowText(ToSystem(counter.handle()), held, 16);
    EXPECT_STREQ(held, text);
}

TEST(Win32UtilityWindow, WhatAProcedureRaisesComesOutOfTheLoopNotThroughTheSystem)
{
    Testing::HangWatchdog watchdog("the loop", 30s);
    Messaging::ThreadMessageLoop loop;
    const Messaging::HWND window =
        Messaging::AllocateHWnd([](Messaging::TMessage&) { throw std::runtime_error("from a procedure"); });
    Messaging::PostMessage(window, kTick, 0, 0);
    EXPECT_THROW(loop.process_events(-1ms), std::runtime_error);
    Messaging::DeallocateHWnd(window);
}

}
