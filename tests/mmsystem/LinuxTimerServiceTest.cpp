/*
 * Runs the shared timer service contract on LinuxTimerService, then tests what is particular to
 * it: its exact range, the counting of periods, a kill from inside a callback, skipped deadlines
 * and destruction. Callbacks arrive on the service's threads and are logged by a TimerProbe, whose
 * counts the test thread polls. Timing is real, so the checks use counts and least gaps, not exact
 * times.
 */
#include "platform/mmsystem/LinuxTimerService.h"
#include "tests/mmsystem/TimerProbe.h"
#include "tests/mmsystem/TimerServiceContract.h"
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
using Testing::TimerCall;
using Testing::TimerProbe;

// An id already killed and one never given out get the same answer here. The specialization has to
// stand before the suite is instantiated, since C++ wants it declared before its first use.
template <>
std::vector<MMRESULT> UnknownIdAnswers<LinuxTimerService>()
{
    return {MMSYSERR_INVALPARAM};
}

INSTANTIATE_TYPED_TEST_SUITE_P(Linux, TimerServiceContract, LinuxTimerService);

namespace {

// Gives up well before the 30s watchdog, so a missing tick fails as an ordinary assertion.
bool WaitUntil(const std::function<bool()>& done)
{
    return Testing::WaitUntil(done, 5s);
}

class LinuxTimerServiceTest : public ::testing::Test {
protected:
    UINT start(UINT delay)
    {
        return service.set_event(delay, delay, TimerProbe::Callback, probe.user(), TIME_PERIODIC);
    }

    // Covers the joins in kill_event and in the service's destructor.
    Testing::HangWatchdog watchdog{"timer service test", 30s};
    // The order matters: members are destroyed from last to first, so the service stops its events
    // while the probe they write to still exists.
    TimerProbe probe;
    LinuxTimerService service;
};

TEST_F(LinuxTimerServiceTest, OffersPeriodsFromAMillisecondToAThousandSeconds)
{
    TIMECAPS caps{0, 0};
    ASSERT_EQ(service.get_dev_caps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 1000000u);
}

TEST_F(LinuxTimerServiceTest, PeriodsAreCountedAndEndedOnlyWhenBegun)
{
    enum class Op { Begin, End };
    struct Step {
        Op op;
        UINT period;
        MMRESULT result;
    };
    // Period 5 is begun twice, so two ends succeed and the third is refused. Period 6 was never
    // begun, and 1 and 1000000 are the ends of the range.
    const Step steps[] = {
        {Op::End, 5, TIMERR_NOCANDO},   {Op::Begin, 5, TIMERR_NOERROR},       {Op::Begin, 5, TIMERR_NOERROR},
        {Op::Begin, 1, TIMERR_NOERROR}, {Op::Begin, 1000000, TIMERR_NOERROR}, {Op::End, 6, TIMERR_NOCANDO},
        {Op::End, 5, TIMERR_NOERROR},   {Op::End, 5, TIMERR_NOERROR},         {Op::End, 5, TIMERR_NOCANDO},
        {Op::End, 1, TIMERR_NOERROR},   {Op::End, 1000000, TIMERR_NOERROR},   {Op::End, 1000000, TIMERR_NOCANDO},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << (step.op == Op::Begin ? "begin " : "end ")
                                        << step.period);
        EXPECT_EQ(step.op == Op::Begin ? service.begin_period(step.period) : service.end_period(step.period),
                  step.result);
    }
}

TEST_F(LinuxTimerServiceTest, CallbackMayKillItsOwnEvent)
{
    std::atomic<int> self_kill = -1;
    // A kill from another thread waits for the running callback; here that would mean waiting for
    // itself, so the service must tell the two cases apart.
    probe.action = [&](UINT id, std::size_t index) {
        if (index == 2)
            self_kill = static_cast<int>(service.kill_event(id));
    };
    UINT id = start(1);
    // Waits for finished and not started, because the third call stores self_kill before it
    // finishes.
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
    // The kill waits for a running callback, so each call read below has its end filled in.
    EXPECT_EQ(service.kill_event(id), TIMERR_NOERROR);

    std::vector<TimerCall> calls = probe.calls();
    // Say call 2 starts at 15ms and ends at 32ms. The next deadlines are 35 and 40, so call 4
    // starts 8ms after that end; in a burst it would follow almost at once.
    for (std::size_t i = 0; i + 2 < calls.size(); ++i)
        EXPECT_GE(calls[i + 2].start - calls[i].end, kPeriod) << "calls " << i << " to " << i + 2;
}

TEST_F(LinuxTimerServiceTest, DestructionStopsEveryEvent)
{
    TimerProbe second;
    {
        LinuxTimerService local;
        ASSERT_NE(local.set_event(1, 1, TimerProbe::Callback, probe.user(), TIME_PERIODIC), 0u);
        ASSERT_NE(local.set_event(2, 2, TimerProbe::Callback, second.user(), TIME_PERIODIC), 0u);
        ASSERT_TRUE(WaitUntil([&] { return probe.started() >= 1 && second.started() >= 1; }));
    }
    std::size_t started = probe.started() + second.started();
    // Equal counts show that the destructor waited for callbacks still running.
    EXPECT_EQ(probe.finished() + second.finished(), started);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(probe.started() + second.started(), started);
}

}
