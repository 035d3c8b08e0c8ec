#include "tests/timer/TimerFixture.h"

#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/forms/Palette.h"
#include "platform/messaging/Window.h"
#include "timer/MMTimer.h"

#include <stdexcept>

using Timer::TMMTimer;
using Calls = std::vector<std::string>;

namespace {

class MMTimer : public TimerFixture {
protected:
    // A run-time timer, with the calls of its construction taken off the log.
    std::unique_ptr<TMMTimer> Running()
    {
        auto timer = std::make_unique<TMMTimer>(nullptr);
        TakeCalls();
        return timer;
    }
};

}

TEST_F(MMTimer, AtRunTimeConstructionStartsTheDefaultPeriodAtOnce)
{
    TMMTimer timer(nullptr);
    EXPECT_EQ(TakeCalls(), (Calls { "caps", "begin 1000", "set 1000 1000" }));
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_EQ(service.live_events().size(), 1u);
}

TEST_F(MMTimer, InADesignerNothingEverStarts)
{
    Forms::TComponent designer(nullptr);
    designer.SetDesigning(true);
    TMMTimer timer(&designer);
    timer.SetEnabled(false);
    timer.SetInterval(5);
    timer.SetEnabled(true);
    timer.SetInterval(7);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(timer.Interval(), 7u);
}

TEST_F(MMTimer, EnablingAndDisablingChangeTheServiceOnlyOnAChange)
{
    auto timer = Running();
    timer->SetEnabled(false);
    timer->SetEnabled(false);
    EXPECT_EQ(TakeCalls(), (Calls { "kill 1", "end 1000" }));
    timer->SetEnabled(true);
    timer->SetEnabled(true);
    EXPECT_EQ(TakeCalls(), (Calls { "caps", "begin 1000", "set 1000 1000" }));
    EXPECT_EQ(service.live_events(), (std::vector<MmSystem::UINT> { 2 }));
}

TEST_F(MMTimer, IntervalIsStoredWhileStoppedAndRestartsTheEventWhileRunning)
{
    auto timer = Running();
    timer->SetInterval(1000);
    EXPECT_TRUE(TakeCalls().empty());
    timer->SetInterval(200);
    EXPECT_EQ(TakeCalls(), (Calls { "kill 1", "end 1000", "caps", "begin 200", "set 200 200" }));
    timer->SetEnabled(false);
    TakeCalls();
    timer->SetInterval(50);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(timer->Interval(), 50u);
    timer->SetEnabled(true);
    EXPECT_EQ(TakeCalls(), (Calls { "caps", "begin 50", "set 50 50" }));
}

TEST_F(MMTimer, ZeroIntervalStartsNothing)
{
    auto timer = Running();
    timer->SetEnabled(false);
    timer->SetInterval(0);
    TakeCalls();
    timer->SetEnabled(true);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 0u);
    EXPECT_TRUE(service.live_events().empty());
}

TEST_F(MMTimer, PeriodsOutsideTheServiceRangeRunAtTheBound)
{
    service.set_caps({ 10, 500 });
    auto timer = Running();
    EXPECT_EQ(timer->Interval(), 500u);
    timer->SetInterval(3);
    EXPECT_EQ(timer->Interval(), 10u);
    EXPECT_EQ(TakeCalls(), (Calls { "kill 1", "end 500", "caps", "begin 10", "set 10 10" }));
}

TEST_F(MMTimer, TicksQueuedBeforeTheLoopRunsCollapseIntoOneCall)
{
    auto timer = Running();
    int calls = 0;
    Forms::TObject* sender = nullptr;
    timer->SetOnTimer([&](Forms::TObject* s) {
        ++calls;
        sender = s;
    });
    service.fire(1);
    service.fire(1);
    Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, timer.get());
    EXPECT_FALSE(Timer::TickPending.load());
    service.fire(1);
    Pump();
    EXPECT_EQ(calls, 2);
}

TEST_F(MMTimer, WithoutAHandlerTicksAreDroppedAndTheFlagStaysRaised)
{
    auto timer = Running();
    service.fire(1);
    Pump();
    EXPECT_TRUE(Timer::TickPending.load());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MMTimer, AFailingHandlerIsReportedAndRunsAgainOnTheNextTick)
{
    auto timer = Running();
    int calls = 0;
    timer->SetOnTimer([&](Forms::TObject*) {
        ++calls;
        throw Core::Exception("handler failed");
    });
    service.fire(1);
    Pump();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "handler failed.");
    EXPECT_TRUE(Timer::TickPending.load());
    EXPECT_EQ(service.live_events().size(), 1u);
    service.fire(1);
    Pump();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Boxes().size(), 2u);
}

// A handler that ends in the silent abort (a frame not ready yet) has not
// failed: ticks queued while it ran collapse as behind one that returned.
TEST_F(MMTimer, TicksQueuedBehindAnAbortedHandlerCollapse)
{
    auto timer = Running();
    int calls = 0;
    timer->SetOnTimer([&](Forms::TObject*) {
        if (++calls == 1) {
            for (int tick = 0; tick < 6; ++tick)
                service.fire(1);
        }
        throw Core::EAbort();
    });
    service.fire(1);
    Pump();
    Pump(); // the six queued behind it
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Timer::TickPending.load());
    EXPECT_TRUE(Boxes().empty());
}

// The report's own loop goes on dispatching ticks; none of them may enter the
// handler again while the report is open, so reports never stack up.
TEST_F(MMTimer, ATickDuringTheReportOfAFailureDoesNotEnterTheHandlerAgain)
{
    auto timer = Running();
    int calls = 0;
    int deepest = 0;
    timer->SetOnTimer([&](Forms::TObject*) {
        ++calls;
        throw Core::Exception("always fails");
    });
    app.screen().on_error_box = [&](const auto&) {
        deepest = std::max(deepest, app.screen().open_error_boxes());
        service.fire(1);
        Pump();
    };
    for (int tick = 0; tick < 3; ++tick) {
        service.fire(1);
        Pump();
    }
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Boxes().size(), 3u);
}

// A report that itself raises (the error box could not be shown) must not
// leave the handler locked out for good: playback would stop with no sign.
TEST_F(MMTimer, AReportThatRaisesLeavesTheHandlerFreeToRunOnTheNextTick)
{
    auto timer = Running();
    int calls = 0;
    timer->SetOnTimer([&](Forms::TObject*) {
        if (++calls == 1)
            throw Core::Exception("handler failed");
    });
    app.screen().on_error_box = [](const auto&) { throw std::runtime_error("no box"); };
    service.fire(1);
    EXPECT_THROW(Pump(), std::runtime_error);
    app.screen().on_error_box = nullptr;
    service.fire(1);
    Pump();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Timer::TickPending.load());
}

// Nothing of the timer is left behind: no event, no period begun, and no
// window for a tick queued before the end to reach.
TEST_F(MMTimer, DestroyingARunningTimerStopsItsEventAndDropsQueuedTicks)
{
    const std::size_t windows = Messaging::UtilityWindowCount();
    auto timer = Running();
    int calls = 0;
    timer->SetOnTimer([&](Forms::TObject*) { ++calls; });
    service.fire(1);
    timer.reset();
    EXPECT_EQ(TakeCalls(), (Calls { "kill 1", "end 1000" }));
    EXPECT_TRUE(service.live_events().empty());
    EXPECT_TRUE(service.begun_periods().empty());
    EXPECT_EQ(Messaging::UtilityWindowCount(), windows);
    Pump();
    EXPECT_EQ(calls, 0);
}

namespace {

struct SharedFlagCase {
    const char* name;
    // What happens in turn: a period of the first timer (1) or the second (2),
    // or the loop running what is queued (0).
    std::vector<int> steps;
    int firstCalls;
    int secondCalls;
};

// The pending flag is one for the whole process: a second running timer
// takes the first one's raised flag, or finds it lowered and drops its own tick.
const SharedFlagCase SharedFlagCases[] = {
    { "second_tick_queued_behind_the_first_is_dropped", { 1, 2, 0 }, 1, 0 },
    { "first_tick_queued_behind_the_second_is_dropped", { 2, 1, 0 }, 0, 1 },
    { "ticks_of_separate_periods_both_run", { 1, 0, 2, 0 }, 1, 1 },
};

class MMTimerSharedFlag : public MMTimer, public testing::WithParamInterface<SharedFlagCase> { };

}

TEST_P(MMTimerSharedFlag, TwoRunningTimersShareOnePendingFlag)
{
    auto first = Running();
    auto second = Running();
    int calls[2] = { 0, 0 };
    first->SetOnTimer([&](Forms::TObject*) { ++calls[0]; });
    second->SetOnTimer([&](Forms::TObject*) { ++calls[1]; });
    for (int step : GetParam().steps) {
        if (step == 0)
            Pump();
        else
            service.fire(MmSystem::UINT(step));
    }
    EXPECT_EQ(calls[0], GetParam().firstCalls);
    EXPECT_EQ(calls[1], GetParam().secondCalls);
    EXPECT_FALSE(Timer::TickPending.load());
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, MMTimerSharedFlag, testing::ValuesIn(SharedFlagCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MMTimerRegistration, RegisterPutsTheTimerOnTheSystemPage)
{
    Timer::Register();
    const auto& pages = Forms::RegisteredComponents();
    ASSERT_TRUE(pages.contains("System"));
    EXPECT_NE(std::find(pages.at("System").begin(), pages.at("System").end(), "TMMTimer"), pages.at("System").end());
}
