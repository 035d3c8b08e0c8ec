#include "platform/forms/Application.h"
#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/mmsystem/TimerService.h"
#include "tests/support/PumpUntil.h"
#include "timer/MMTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

TEST(MMTimerOnTheSystemService, TicksArriveOnTheOwningThreadAndNoneAfterTheTimerStops)
{
    Forms::ScopedApplication app;
    Messaging::ThreadMessageLoop loop;
    ASSERT_EQ(&MmSystem::CurrentTimerService(), &MmSystem::SystemTimerService());
    Timer::TMMTimer timer(nullptr);
    timer.SetInterval(2);
    int calls = 0;
    bool elsewhere = false;
    const auto owner = std::this_thread::get_id();
    timer.SetOnTimer([&](Forms::TObject*) {
        ++calls;
        elsewhere |= std::this_thread::get_id() != owner;
    });
    ASSERT_TRUE(Testing::PumpUntil(loop, [&] { return calls >= 5; }, 10s));
    EXPECT_FALSE(elsewhere);

    timer.SetEnabled(false);
    // Ticks posted before the stop may still be queued; they collapse into one call at most.
    const int atStop = calls;
    loop.process_events(0ms);
    EXPECT_LE(calls, atStop + 1);
    const int drained = calls;
    // Fifty periods' worth of waiting: the service posts nothing more.
    EXPECT_FALSE(Testing::PumpUntil(loop, [&] { return calls > drained; }, 100ms));
    Timer::TickPending.store(false);
}

// Start, stop, re-interval and destroy while the service thread is posting:
// the sanitizer builds catch any race or use after free here.
TEST(MMTimerOnTheSystemService, ChangesAndDestructionWhileTicksAreBeingPosted)
{
    Forms::ScopedApplication app;
    Messaging::ThreadMessageLoop loop;
    for (int round = 0; round < 20; ++round) {
        auto timer = std::make_unique<Timer::TMMTimer>(nullptr);
        int calls = 0;
        timer->SetOnTimer([&](Forms::TObject*) { ++calls; });
        timer->SetInterval(1);
        ASSERT_TRUE(Testing::PumpUntil(loop, [&] { return calls >= 2; }, 5s));
        timer->SetEnabled(false);
        timer->SetEnabled(true);
        timer->SetInterval(2);
        std::this_thread::sleep_for(3ms); // let ticks queue behind the destruction
        timer.reset();
        loop.process_events(0ms);
    }
    Timer::TickPending.store(false);
}
