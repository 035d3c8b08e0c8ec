#pragma once

#include "platform/mmsystem/TimerService.h"
#include "tests/mmsystem/TimerProbe.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

// The answers a service may give to the kill of an id no event has, which
// differ from system to system: defined beside each instantiation.
template <class Service>
std::vector<MmSystem::MMRESULT> UnknownIdAnswers();

// What every system's timer service promises, instantiated once per system
// with the service (default-constructible) as the type.
template <class Service>
class TimerServiceContract : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(service.get_dev_caps(&caps, sizeof caps), MmSystem::TIMERR_NOERROR); }

    MmSystem::UINT start(MmSystem::UINT delay)
    {
        return service.set_event(delay, delay, Testing::TimerProbe::Callback, probe.user(), MmSystem::TIME_PERIODIC);
    }

    static bool WaitUntil(const std::function<bool()>& done)
    {
        return Testing::WaitUntil(done, std::chrono::seconds(10));
    }

    // Covers the joins in kill_event and in the service's destructor.
    Testing::HangWatchdog watchdog{"timer service contract", std::chrono::seconds(60)};
    Testing::TimerProbe probe;
    Service service;
    MmSystem::TIMECAPS caps{};
};

// The share of the calls `picked` chooses, the last call aside, that are
// followed by a call starting within `period` of their end.
inline double ShareFollowedWithin(const std::vector<Testing::TimerCall>& calls, std::chrono::nanoseconds period,
                                  const std::function<bool(std::size_t index)>& picked)
{
    std::size_t chosen = 0;
    std::size_t followed = 0;
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        if (picked(i)) {
            ++chosen;
            followed += calls[i + 1].start - calls[i].end < period;
        }
    }
    return chosen == 0 ? 0.0 : static_cast<double>(followed) / static_cast<double>(chosen);
}

TYPED_TEST_SUITE_P(TimerServiceContract);

TYPED_TEST_P(TimerServiceContract, ReportsItsRangeOnlyIntoARecordOfTheRightSize)
{
    using namespace MmSystem;
    EXPECT_GE(this->caps.wPeriodMin, 1u);
    EXPECT_LE(this->caps.wPeriodMin, this->caps.wPeriodMax);
    EXPECT_GE(this->caps.wPeriodMax, 1000u);

    struct Case {
        const char* what;
        bool with_record;
        UINT size;
    };
    const Case refused[] = {
        {"no record", false, sizeof(TIMECAPS)},
        {"size 0", true, 0},
        {"size too small", true, sizeof(TIMECAPS) - 1},
        {"size too large", true, sizeof(TIMECAPS) + 1},
    };
    for (const Case& test : refused) {
        SCOPED_TRACE(test.what);
        TIMECAPS caps{0, 0};
        EXPECT_EQ(this->service.get_dev_caps(test.with_record ? &caps : nullptr, test.size), TIMERR_NOCANDO);
        EXPECT_EQ(caps.wPeriodMin, 0u);
        EXPECT_EQ(caps.wPeriodMax, 0u);
    }
}

TYPED_TEST_P(TimerServiceContract, BeginsAndEndsPeriodsInItsRangeAndRefusesOthers)
{
    using namespace MmSystem;
    enum class Op { Begin, End };
    struct Step {
        Op op;
        UINT period;
        MMRESULT result;
    };
    std::vector<Step> steps = {
        {Op::Begin, this->caps.wPeriodMin, TIMERR_NOERROR}, {Op::End, this->caps.wPeriodMin, TIMERR_NOERROR},
        {Op::Begin, this->caps.wPeriodMax, TIMERR_NOERROR}, {Op::End, this->caps.wPeriodMax, TIMERR_NOERROR},
        {Op::Begin, 0, TIMERR_NOCANDO},                     {Op::End, 0, TIMERR_NOCANDO},
    };
    if (this->caps.wPeriodMax < std::numeric_limits<UINT>::max())
        steps.push_back({Op::Begin, this->caps.wPeriodMax + 1, TIMERR_NOCANDO});
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << (step.op == Op::Begin ? "begin " : "end ")
                                        << step.period);
        auto& service = this->service;
        EXPECT_EQ(step.op == Op::Begin ? service.begin_period(step.period) : service.end_period(step.period),
                  step.result);
    }
}

TYPED_TEST_P(TimerServiceContract, RefusesEventsItCannotRun)
{
    using namespace MmSystem;
    struct Case {
        const char* what;
        UINT delay;
        LPTIMECALLBACK callback;
        UINT kind;
    };
    const Case cases[] = {
        {"no callback", 10, nullptr, TIME_PERIODIC},
        {"delay 0", 0, Testing::TimerProbe::Callback, TIME_PERIODIC},
        {"delay above the range", this->caps.wPeriodMax + 1, Testing::TimerProbe::Callback, TIME_PERIODIC},
        {"one-shot", 10, Testing::TimerProbe::Callback, 0},
        {"unknown kind", 10, Testing::TimerProbe::Callback, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(this->service.set_event(test.delay, test.delay, test.callback, this->probe.user(), test.kind), 0u);
    }
}

TYPED_TEST_P(TimerServiceContract, IdsAreNonZeroAndKillKnowsOnlyLiveOnes)
{
    using namespace MmSystem;
    using ::testing::AnyOfArray;
    const std::vector<MMRESULT> unknown = UnknownIdAnswers<TypeParam>();
    const UINT first = this->start(1000);
    const UINT second = this->start(1000);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(this->service.kill_event(first), TIMERR_NOERROR);
    EXPECT_THAT(this->service.kill_event(first), AnyOfArray(unknown));
    const UINT third = this->start(1000);
    EXPECT_NE(third, 0u);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(this->service.kill_event(0), MMSYSERR_INVALPARAM);
    EXPECT_THAT(this->service.kill_event(12345), AnyOfArray(unknown));
    EXPECT_EQ(this->service.kill_event(second), TIMERR_NOERROR);
    EXPECT_EQ(this->service.kill_event(third), TIMERR_NOERROR);
}

TYPED_TEST_P(TimerServiceContract, CallsBackOnAServiceThreadWithTheUserWordAndNeverAfterTheKill)
{
    using namespace MmSystem;
    constexpr UINT kPeriod = 5;
    ASSERT_EQ(this->service.begin_period(kPeriod), TIMERR_NOERROR);
    const UINT id = this->start(kPeriod);
    ASSERT_NE(id, 0u);
    const bool ticked = this->WaitUntil([&] { return this->probe.started() >= 5; });
    ASSERT_EQ(this->service.kill_event(id), TIMERR_NOERROR);
    EXPECT_EQ(this->service.end_period(kPeriod), TIMERR_NOERROR);
    ASSERT_TRUE(ticked);
    for (const Testing::TimerCall& call : this->probe.calls()) {
        EXPECT_EQ(call.id, id);
        EXPECT_EQ(call.msg, 0u);
        EXPECT_EQ(call.user, this->probe.user());
        EXPECT_EQ(call.dw1, 0u);
        EXPECT_EQ(call.dw2, 0u);
        EXPECT_NE(call.thread, std::this_thread::get_id());
    }
    const std::size_t at_kill = this->probe.started();
    // Twenty periods' worth of waiting for a call that must not come.
    std::this_thread::sleep_for(20 * std::chrono::milliseconds(kPeriod));
    EXPECT_EQ(this->probe.started(), at_kill);
}

// The first call holds on until the test lets it go from another thread, by
// when the kill has most likely begun: it must not return before the call ends.
TYPED_TEST_P(TimerServiceContract, KillWaitsForTheCallbackInFlight)
{
    using namespace MmSystem;
    using namespace std::chrono_literals;
    std::atomic<bool> released = false;
    this->probe.action = [&](UINT, std::size_t index) {
        if (index == 0) {
            EXPECT_TRUE(this->WaitUntil([&] { return released.load(); }));
        }
    };
    const UINT id = this->start(1);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(this->WaitUntil([&] { return this->probe.started() >= 1; }));
    std::jthread releaser([&] {
        std::this_thread::sleep_for(20ms);
        released = true;
    });
    EXPECT_EQ(this->service.kill_event(id), TIMERR_NOERROR);
    const std::size_t started = this->probe.started();
    EXPECT_EQ(this->probe.finished(), started) << "a callback still ran after the kill returned";
    releaser.join();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(this->probe.started(), started);
}

// Deadlines count from the event's start: not from the end of each callback,
// nor again from the end of one that ran past the next deadline. Calls take
// three tenths of a period, every fourth a period and a half. Counted from the
// start, the next call comes within a period of the end of either kind;
// counted from their ends, it never does.
TYPED_TEST_P(TimerServiceContract, TicksKeepToTheScheduleWhateverTheCallbacksTake)
{
    using namespace MmSystem;
    constexpr auto kPeriod = std::chrono::milliseconds(40);
    constexpr std::size_t kCalls = 25;
    const auto overruns = [](std::size_t index) { return index % 4 == 3; };
    const auto within = [&](std::size_t index) { return !overruns(index); };
    this->probe.action = [&](UINT, std::size_t index) {
        std::this_thread::sleep_for(overruns(index) ? kPeriod * 3 / 2 : kPeriod * 3 / 10);
    };
    ASSERT_EQ(this->service.begin_period(this->caps.wPeriodMin), TIMERR_NOERROR);
    const UINT id = this->start(kPeriod.count());
    ASSERT_NE(id, 0u);
    const bool ticked = this->WaitUntil([&] { return this->probe.started() >= kCalls; });
    ASSERT_EQ(this->service.kill_event(id), TIMERR_NOERROR);
    EXPECT_EQ(this->service.end_period(this->caps.wPeriodMin), TIMERR_NOERROR);
    ASSERT_TRUE(ticked);

    std::vector<Testing::TimerCall> calls = this->probe.calls();
    calls.resize(kCalls);
    // A loaded machine may wake some calls late: half, not all, keep to it.
    EXPECT_GE(ShareFollowedWithin(calls, kPeriod, within), 0.5) << "after calls within their period";
    EXPECT_GE(ShareFollowedWithin(calls, kPeriod, overruns), 0.5) << "after calls past the next deadline";
}

REGISTER_TYPED_TEST_SUITE_P(TimerServiceContract, ReportsItsRangeOnlyIntoARecordOfTheRightSize,
                            BeginsAndEndsPeriodsInItsRangeAndRefusesOthers, RefusesEventsItCannotRun,
                            IdsAreNonZeroAndKillKnowsOnlyLiveOnes,
                            CallsBackOnAServiceThreadWithTheUserWordAndNeverAfterTheKill,
                            KillWaitsForTheCallbackInFlight, TicksKeepToTheScheduleWhateverTheCallbacksTake);
