/*
 * Drives TMMTimer against a fake timer service scripted to refuse one step of a start or a stop,
 * and checks what the timer is left holding. Each table row names the refused call, the answer
 * given and the expected message; the parameterized tests replay every row in each situation. A
 * script is set just before the action under test, because constructing a timer already talks to
 * the service.
 */
#include "tests/timer/TimerFixture.h"

#include "platform/messaging/Window.h"
#include "timer/MMTimer.h"
#include "timer/MMTimerExceptions.h"

#include <utility>

using Op = Testing::FakeTimerService::Op;
using Timer::TMMTimer;
using Calls = std::vector<std::string>;

namespace {

struct StartRefusal {
    const char* name;
    Op op;
    // For SetEvent this is the returned event id rather than an error code, so 0 is the refusal.
    MmSystem::MMRESULT result;
    const char* message;
    bool noCanDo;
    Calls calls;
};

// Only the "set" row ends with "end 200": by then SetTimer has begun the period and must give it
// back, while the earlier refusals come before any period is begun.
const StartRefusal StartRefusals[] = {
    { "caps", Op::GetDevCaps, 5, "<timeGetDevCaps> Error !!", false, { "caps" } },
    { "begin_nocando", Op::BeginPeriod, 97, "Specified timer event does not exist.", true, { "caps", "begin 200" } },
    { "begin_other", Op::BeginPeriod, 5, "<timeBeginPeriod> Error !!", false, { "caps", "begin 200" } },
    { "set", Op::SetEvent, 0, "<timeSetEvent> Error !!", false, { "caps", "begin 200", "set 200 200", "end 200" } },
};

class StartRefused : public TimerFixture, public testing::WithParamInterface<StartRefusal> {
protected:
    // Raises the expected class with the expected message, or fails.
    void ExpectRefusal(const std::function<void()>& start)
    {
        const auto& refusal = GetParam();
        try {
            start();
            ADD_FAILURE() << "no exception";
        } catch (const Timer::EMMTimerNoCanDo& error) {
            EXPECT_TRUE(refusal.noCanDo);
            EXPECT_EQ(error.Message(), refusal.message);
        } catch (const Timer::EMMTimerInvalidID& error) {
            EXPECT_FALSE(refusal.noCanDo);
            EXPECT_EQ(error.Message(), refusal.message);
        }
        // Holds for a running timer too, since SetInterval releases the old event and period
        // before it tries the new ones.
        EXPECT_TRUE(service.live_events().empty());
        for (auto& [period, count] : service.begun_periods())
            EXPECT_EQ(count, 0u) << "period " << period << " left begun";
    }
};

}

TEST_P(StartRefused, EnablingLeavesTheTimerStoppedWithItsOldInterval)
{
    TMMTimer timer(nullptr);
    timer.SetEnabled(false);
    // Set while stopped, so the value is only stored and the service hears nothing until the
    // enable.
    timer.SetInterval(200);
    TakeCalls();
    service.script(GetParam().op, GetParam().result);
    ExpectRefusal([&] { timer.SetEnabled(true); });
    EXPECT_EQ(TakeCalls(), GetParam().calls);
    // SetTimer throws before SetEnabled assigns either FInterval or FEnabled, so both keep their
    // old values.
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 200u);
    // A later try goes through.
    timer.SetEnabled(true);
    EXPECT_EQ(service.live_events().size(), 1u);
}

TEST_P(StartRefused, ARunningTimerGivenANewIntervalStaysEnabledWithNoEvent)
{
    TMMTimer timer(nullptr);
    TakeCalls();
    service.script(GetParam().op, GetParam().result);
    ExpectRefusal([&] { timer.SetInterval(200); });
    // SetInterval stops the 1000 ms event, stores 200 and only then calls SetTimer; the throw
    // skips nothing that would clear FEnabled.
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 200u);
    // Stopping now kills the old event again, unless the refusal came from
    // creating the new one, which left no id behind.
    if (GetParam().op == Op::SetEvent) {
        // The failed timeSetEvent stored 0 in FTimerID, so ResetTimer returns early. After the
        // other refusals the id is still 1, an event already killed, and the service refuses to
        // kill it twice.
        timer.SetEnabled(false);
        EXPECT_FALSE(timer.Enabled());
    } else {
        try {
            timer.SetEnabled(false);
            ADD_FAILURE() << "no exception";
        } catch (const Timer::EMMTimerInvalidParam& error) {
            EXPECT_EQ(error.Message(), "Specified timer event does not exist.");
        }
        EXPECT_TRUE(timer.Enabled());
    }
}

TEST_P(StartRefused, AtConstructionTheExceptionLeavesTheConstructor)
{
    service.script(GetParam().op, GetParam().result);
    const std::size_t windows = Messaging::UtilityWindowCount();
    std::unique_ptr<TMMTimer> timer;
    ExpectRefusal([&] {
        // Clamps the default period of 1000 to 200, the period the table is written for.
        service.set_caps({ 1, 200 });
        timer = std::make_unique<TMMTimer>(nullptr);
    });
    EXPECT_EQ(timer, nullptr);
    // The half-built timer gave its utility window back.
    EXPECT_EQ(Messaging::UtilityWindowCount(), windows);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryStartRefusal, StartRefused, testing::ValuesIn(StartRefusals),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct StopRefusal {
    const char* name;
    // Answers scripted together, one for each service call that is to be refused.
    std::vector<std::pair<Op, MmSystem::MMRESULT>> answers;
    const char* message; // nullptr: stopped without complaint
};

const StopRefusal StopRefusals[] = {
    { "kill_invalid", { { Op::KillEvent, 11 } }, "Specified timer event does not exist." },
    { "kill_nocando", { { Op::KillEvent, 97 } }, "Resolution specified in uPeriod is out of range." },
    { "end_nocando", { { Op::EndPeriod, 97 } }, "Resolution specified in uPeriod is out of range." },
    // After a refused kill the end's answer is not looked at.
    { "kill_invalid_end_nocando", { { Op::KillEvent, 11 }, { Op::EndPeriod, 97 } },
        "Specified timer event does not exist." },
    // Another answer to the kill: only the end's answer counts.
    { "kill_other", { { Op::KillEvent, 1 } }, nullptr },
    { "kill_other_end_nocando", { { Op::KillEvent, 1 }, { Op::EndPeriod, 97 } },
        "Resolution specified in uPeriod is out of range." },
};

class StopRefused : public TimerFixture, public testing::WithParamInterface<StopRefusal> {
protected:
    void ScriptAnswers()
    {
        for (auto [op, result] : GetParam().answers)
            service.script(op, result);
    }
};

}

TEST_P(StopRefused, DisablingRaisesInvalidParamAndLeavesEnabledSetOrStops)
{
    TMMTimer timer(nullptr);
    TakeCalls();
    ScriptAnswers();
    const char* message = GetParam().message;
    try {
        timer.SetEnabled(false);
        EXPECT_EQ(message, nullptr) << "no exception";
    } catch (const Timer::EMMTimerInvalidParam& error) {
        ASSERT_NE(message, nullptr) << error.Message();
        EXPECT_EQ(error.Message(), message);
    }
    // The same for every row: ResetTimer ends the period even when the kill was refused.
    EXPECT_EQ(TakeCalls(), (Calls { "kill 1", "end 1000" }));
    // A throw from ResetTimer leaves SetEnabled before it assigns FEnabled, so a refused stop
    // still reads as enabled.
    EXPECT_EQ(timer.Enabled(), message != nullptr);
}

// What the service refuses to stop is gone already; the window still goes.
TEST_P(StopRefused, DestroyingDropsTheRefusalAndFinishes)
{
    auto timer = std::make_unique<TMMTimer>(nullptr);
    int calls = 0;
    timer->SetOnTimer([&](Forms::TObject*) { ++calls; });
    // Queues a tick for the utility window; destroying that window must keep it from reaching the
    // handler.
    service.fire(1);
    ScriptAnswers();
    // Counted while the timer still owns its window, hence one fewer afterwards.
    const std::size_t windows = Messaging::UtilityWindowCount();
    timer.reset();
    EXPECT_EQ(Messaging::UtilityWindowCount(), windows - 1);
    EXPECT_TRUE(Boxes().empty());
    Pump();
    EXPECT_EQ(calls, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryStopRefusal, StopRefused, testing::ValuesIn(StopRefusals),
    [](const auto& info) { return std::string(info.param.name); });
