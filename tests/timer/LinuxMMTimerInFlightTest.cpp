#include "platform/forms/Application.h"
#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/mmsystem/LinuxTimerService.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/PumpUntil.h"
#include "timer/MMTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using namespace MmSystem;
using namespace std::chrono_literals;

namespace {

// Where a tick waits for the UI thread: before the timer's own callback posts,
// or after it has posted but before the service thread leaves the tick.
enum class Hold { BeforePost, AfterPost };

// The real Linux service with each tick held in flight until the UI thread has
// begun to stop its event: the stop then always meets a callback that is
// running, which is the interleaving the timer's destruction must survive.
class HoldingService final : public TimerService {
public:
    HoldingService()
        : m_previous(SetTimerService(this))
    {
    }
    ~HoldingService() override { SetTimerService(m_previous); }

    void hold(Hold where) { m_hold.store(where); }
    // True once a tick is being held.
    bool wait_for_tick_in_flight(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_in_flight.load() == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    MMRESULT get_dev_caps(TIMECAPS* caps, UINT size) override { return m_real.get_dev_caps(caps, size); }
    MMRESULT begin_period(UINT period) override { return m_real.begin_period(period); }
    MMRESULT end_period(UINT period) override { return m_real.end_period(period); }

    UINT set_event(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind) override
    {
        m_stopping.store(false);
        auto target = std::make_unique<Target>(Target { this, callback, user });
        std::lock_guard lock(m_mutex);
        UINT id = m_real.set_event(delay, resolution, Tick, DWORD_PTR(target.get()), kind);
        if (id != 0)
            m_targets[id] = std::move(target);
        return id;
    }

    MMRESULT kill_event(UINT id) override
    {
        m_stopping.store(true);
        MMRESULT result = m_real.kill_event(id);
        std::lock_guard lock(m_mutex);
        m_targets.erase(id);
        return result;
    }

private:
    struct Target {
        HoldingService* service;
        LPTIMECALLBACK callback;
        DWORD_PTR user;
    };

    static void Tick(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2)
    {
        const Target& target = *reinterpret_cast<const Target*>(user);
        HoldingService& self = *target.service;
        self.m_in_flight.fetch_add(1);
        const bool before = self.m_hold.load() == Hold::BeforePost;
        if (before)
            self.wait_for_stop();
        target.callback(id, msg, target.user, dw1, dw2);
        if (!before)
            self.wait_for_stop();
        self.m_in_flight.fetch_sub(1);
    }

    // Bounded: a tick nobody stops goes on after a while.
    void wait_for_stop()
    {
        const auto deadline = std::chrono::steady_clock::now() + 200ms;
        while (!m_stopping.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    TimerService* m_previous;
    std::mutex m_mutex;
    std::map<UINT, std::unique_ptr<Target>> m_targets;
    std::atomic<Hold> m_hold { Hold::BeforePost };
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_in_flight { 0 };
    // Last, so that its threads are stopped before the targets they use go.
    LinuxTimerService m_real;
};

class MMTimerInFlight : public testing::Test {
protected:
    MMTimerInFlight() { Timer::TickPending.store(false); }
    ~MMTimerInFlight() override { Timer::TickPending.store(false); }

    // A running 1 ms timer whose handler counts into `calls`.
    std::unique_ptr<Timer::TMMTimer> Running(int& calls)
    {
        auto timer = std::make_unique<Timer::TMMTimer>(nullptr);
        timer->SetOnTimer([&calls](Forms::TObject*) { ++calls; });
        timer->SetInterval(1);
        return timer;
    }

    Forms::ScopedApplication app;
    Messaging::ThreadMessageLoop loop;
    HoldingService service;
};

}

// The destructor stops the event while its callback runs on the service
// thread, about to post or just done posting: it waits for the callback, the
// window goes after it, and the tick it posted is dropped, never dispatched to
// the timer that is gone. The sanitizer builds see any race or use after free.
TEST_F(MMTimerInFlight, DestroyingTheTimerWhileItsCallbackRuns)
{
    Testing::HangWatchdog watchdog("destroying timers with ticks in flight", 120s);
    for (int round = 0; round < 200; ++round) {
        service.hold(round % 2 == 0 ? Hold::BeforePost : Hold::AfterPost);
        int calls = 0;
        auto timer = Running(calls);
        ASSERT_TRUE(service.wait_for_tick_in_flight(5s)) << "round " << round;
        timer.reset();
        const int before = calls;
        loop.process_events(0ms);
        EXPECT_EQ(calls, before) << "round " << round;
    }
}

// Stopping, starting and changing the period, each while a tick is in
// flight; the timer keeps ticking through all of it.
TEST_F(MMTimerInFlight, StartStopAndNewIntervalsWhileACallbackRuns)
{
    Testing::HangWatchdog watchdog("changing a timer with ticks in flight", 120s);
    int calls = 0;
    auto timer = Running(calls);
    for (int round = 0; round < 100; ++round) {
        service.hold(round % 2 == 0 ? Hold::BeforePost : Hold::AfterPost);
        ASSERT_TRUE(service.wait_for_tick_in_flight(5s)) << "round " << round;
        switch (round % 3) {
        case 0:
            timer->SetEnabled(false);
            timer->SetEnabled(true);
            break;
        case 1:
            timer->SetInterval(2);
            break;
        default:
            timer->SetInterval(1);
            break;
        }
        loop.process_events(0ms);
    }
    const int before = calls;
    EXPECT_TRUE(Testing::PumpUntil(loop, [&] { return calls >= before + 3; }, 10s));
    timer.reset();
}
