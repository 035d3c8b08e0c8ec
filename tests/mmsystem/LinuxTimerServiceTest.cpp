#include "platform/mmsystem/LinuxTimerService.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace MmSystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

struct Call {
    UINT id;
    UINT msg;
    DWORD_PTR user;
    DWORD_PTR dw1;
    DWORD_PTR dw2;
    std::thread::id thread;
    Clock::time_point start;
    Clock::time_point end;
};

// Receives the callbacks of an event whose user word is its address.
class Probe {
public:
    // Runs inside each callback; `index` counts the calls from 0. Set before
    // the event starts.
    std::function<void(UINT id, std::size_t index)> action;

    DWORD_PTR user() { return reinterpret_cast<DWORD_PTR>(this); }

    std::size_t started() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls.size();
    }

    std::size_t finished() const
    {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }

    std::vector<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    static void Callback(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2)
    {
        auto& probe = *reinterpret_cast<Probe*>(user);
        std::size_t index = probe.record({id, msg, user, dw1, dw2, std::this_thread::get_id(), Clock::now(), {}});
        if (probe.action)
            probe.action(id, index);
        std::lock_guard lock(probe.m_mutex);
        probe.m_calls[index].end = Clock::now();
        ++probe.m_finished;
    }

private:
    std::size_t record(Call call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        return m_calls.size() - 1;
    }

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::size_t m_finished = 0;
};

bool WaitUntil(const std::function<bool()>& done)
{
    return Testing::WaitUntil(done, 5s);
}

class LinuxTimerServiceTest : public ::testing::Test {
protected:
    UINT start(UINT delay) { return service.set_event(delay, delay, Probe::Callback, probe.user(), TIME_PERIODIC); }

    // Covers the joins in kill_event and in the service's destructor.
    Testing::HangWatchdog watchdog{"timer service test", 30s};
    Probe probe;
    LinuxTimerService service;
};

TEST_F(LinuxTimerServiceTest, ReportsItsRangeOnlyIntoARecordOfTheRightSize)
{
    struct Case {
        const char* what;
        bool with_record;
        UINT size;
        MMRESULT result;
    };
    const Case cases[] = {
        {"record", true, sizeof(TIMECAPS), TIMERR_NOERROR},
        {"no record", false, sizeof(TIMECAPS), TIMERR_NOCANDO},
        {"size 0", true, 0, TIMERR_NOCANDO},
        {"size too large", true, sizeof(TIMECAPS) + 1, TIMERR_NOCANDO},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TIMECAPS caps{0, 0};
        EXPECT_EQ(service.get_dev_caps(test.with_record ? &caps : nullptr, test.size), test.result);
        if (test.result == TIMERR_NOERROR) {
            EXPECT_EQ(caps.wPeriodMin, 1u);
            EXPECT_EQ(caps.wPeriodMax, 1000000u);
        }
    }
}

TEST_F(LinuxTimerServiceTest, PeriodsAreCountedAndEndedOnlyWhenBegun)
{
    enum class Op { Begin, End };
    struct Step {
        Op op;
        UINT period;
        MMRESULT result;
    };
    const Step steps[] = {
        {Op::End, 5, TIMERR_NOCANDO},     {Op::Begin, 0, TIMERR_NOCANDO},   {Op::Begin, 1000001, TIMERR_NOCANDO},
        {Op::End, 0, TIMERR_NOCANDO},     {Op::Begin, 5, TIMERR_NOERROR},   {Op::Begin, 5, TIMERR_NOERROR},
        {Op::Begin, 1, TIMERR_NOERROR},   {Op::Begin, 1000000, TIMERR_NOERROR},
        {Op::End, 6, TIMERR_NOCANDO},     {Op::End, 5, TIMERR_NOERROR},     {Op::End, 5, TIMERR_NOERROR},
        {Op::End, 5, TIMERR_NOCANDO},     {Op::End, 1, TIMERR_NOERROR},     {Op::End, 1000000, TIMERR_NOERROR},
        {Op::End, 1000000, TIMERR_NOCANDO},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << (step.op == Op::Begin ? "begin " : "end ")
                                        << step.period);
        EXPECT_EQ(step.op == Op::Begin ? service.begin_period(step.period) : service.end_period(step.period),
                  step.result);
    }
}

TEST_F(LinuxTimerServiceTest, RefusesEventsItCannotRun)
{
    struct Case {
        const char* what;
        UINT delay;
        LPTIMECALLBACK callback;
        UINT kind;
    };
    const Case cases[] = {
        {"no callback", 10, nullptr, TIME_PERIODIC},
        {"delay 0", 0, Probe::Callback, TIME_PERIODIC},
        {"delay above the range", 1000001, Probe::Callback, TIME_PERIODIC},
        {"one-shot", 10, Probe::Callback, 0},
        {"unknown kind", 10, Probe::Callback, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(service.set_event(test.delay, test.delay, test.callback, probe.user(), test.kind), 0u);
    }
}

TEST_F(LinuxTimerServiceTest, IdsAreNonZeroAndKillKnowsOnlyLiveOnes)
{
    UINT first = start(1000);
    UINT second = start(1000);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(service.kill_event(first), TIMERR_NOERROR);
    EXPECT_EQ(service.kill_event(first), MMSYSERR_INVALPARAM);
    UINT third = start(1000);
    EXPECT_NE(third, 0u);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(service.kill_event(0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(service.kill_event(12345), MMSYSERR_INVALPARAM);
    EXPECT_EQ(service.kill_event(second), TIMERR_NOERROR);
    EXPECT_EQ(service.kill_event(third), TIMERR_NOERROR);
}

TEST_F(LinuxTimerServiceTest, CallsBackPeriodicallyOnAServiceThreadWithTheUserWord)
{
    UINT id = start(2);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([&] { return probe.started() >= 5; }));
    EXPECT_EQ(service.kill_event(id), TIMERR_NOERROR);
    for (const Call& call : probe.calls()) {
        EXPECT_EQ(call.id, id);
        EXPECT_EQ(call.msg, 0u);
        EXPECT_EQ(call.user, probe.user());
        EXPECT_EQ(call.dw1, 0u);
        EXPECT_EQ(call.dw2, 0u);
        EXPECT_NE(call.thread, std::this_thread::get_id());
    }
}

TEST_F(LinuxTimerServiceTest, KillWaitsForTheCallbackInFlight)
{
    probe.action = [](UINT, std::size_t) { std::this_thread::sleep_for(20ms); };
    UINT id = start(1);
    ASSERT_TRUE(WaitUntil([&] { return probe.started() >= 1; }));
    EXPECT_EQ(service.kill_event(id), TIMERR_NOERROR);
    std::size_t started = probe.started();
    EXPECT_EQ(probe.finished(), started) << "a callback still ran after the kill returned";
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(probe.started(), started);
}

TEST_F(LinuxTimerServiceTest, CallbackMayKillItsOwnEvent)
{
    std::atomic<int> self_kill = -1;
    probe.action = [&](UINT id, std::size_t index) {
        if (index == 2)
            self_kill = static_cast<int>(service.kill_event(id));
    };
    UINT id = start(1);
    ASSERT_TRUE(WaitUntil([&] { return probe.finished() >= 3; }));
    EXPECT_EQ(self_kill.load(), static_cast<int>(TIMERR_NOERROR));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(probe.started(), 3u);
    EXPECT_EQ(service.kill_event(id), MMSYSERR_INVALPARAM);
}

// One callback blocks for three and a half periods. The deadlines it missed
// are skipped, not fired in a burst afterwards: after any call ends, the next
// deadline lies in the future and the one after it a whole period later, so
// no call starts within a period of the end of the call two before it.
TEST_F(LinuxTimerServiceTest, LateWakeUpSkipsMissedDeadlinesInsteadOfBursting)
{
    static constexpr auto kPeriod = 5ms;
    probe.action = [](UINT, std::size_t index) {
        if (index == 2)
            std::this_thread::sleep_for(kPeriod * 7 / 2);
    };
    UINT id = start(kPeriod.count());
    ASSERT_TRUE(WaitUntil([&] { return probe.started() >= 8; }));
    EXPECT_EQ(service.kill_event(id), TIMERR_NOERROR);

    std::vector<Call> calls = probe.calls();
    for (std::size_t i = 0; i + 2 < calls.size(); ++i)
        EXPECT_GE(calls[i + 2].start - calls[i].end, kPeriod) << "calls " << i << " to " << i + 2;
}

TEST_F(LinuxTimerServiceTest, DestructionStopsEveryEvent)
{
    Probe second;
    {
        LinuxTimerService local;
        ASSERT_NE(local.set_event(1, 1, Probe::Callback, probe.user(), TIME_PERIODIC), 0u);
        ASSERT_NE(local.set_event(2, 2, Probe::Callback, second.user(), TIME_PERIODIC), 0u);
        ASSERT_TRUE(WaitUntil([&] { return probe.started() >= 1 && second.started() >= 1; }));
    }
    std::size_t started = probe.started() + second.started();
    EXPECT_EQ(probe.finished() + second.finished(), started);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(probe.started() + second.started(), started);
}

}
