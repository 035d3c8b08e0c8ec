#include "platform/mmsystem/WinmmTimerService.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace MmSystem;
using namespace std::chrono_literals;

namespace {

// Counts the callbacks of an event whose user word is its address.
struct Probe {
    std::atomic<int> calls{0};
    std::atomic<bool> on_caller_thread{false};
    std::atomic<bool> wrong_user_word{false};
    std::thread::id caller = std::this_thread::get_id();

    DWORD_PTR user() { return reinterpret_cast<DWORD_PTR>(this); }

    static void Callback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
    {
        auto& probe = *reinterpret_cast<Probe*>(user);
        probe.wrong_user_word = probe.wrong_user_word || user != probe.user();
        probe.on_caller_thread = probe.on_caller_thread || std::this_thread::get_id() == probe.caller;
        ++probe.calls;
    }
};

TEST(WinmmTimerService, ReportsItsRangeOnlyIntoARecordOfTheRightSize)
{
    WinmmTimerService service;
    TIMECAPS caps{0, 0};
    ASSERT_EQ(service.get_dev_caps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_GE(caps.wPeriodMin, 1u);
    EXPECT_GE(caps.wPeriodMax, 1000u);
    EXPECT_LE(caps.wPeriodMin, caps.wPeriodMax);
    EXPECT_EQ(service.get_dev_caps(&caps, sizeof caps - 1), TIMERR_NOCANDO);
    EXPECT_EQ(service.get_dev_caps(nullptr, sizeof caps), TIMERR_NOCANDO);
}

TEST(WinmmTimerService, BeginsAndEndsPeriodsInItsRangeAndRefusesOthers)
{
    WinmmTimerService service;
    TIMECAPS caps{};
    ASSERT_EQ(service.get_dev_caps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(service.begin_period(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(service.end_period(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(service.begin_period(0), TIMERR_NOCANDO);
    EXPECT_EQ(service.end_period(0), TIMERR_NOCANDO);
}

struct Refused {
    const char* what;
    UINT delay;
    LPTIMECALLBACK callback;
    UINT kind;
};

const Refused RefusedEvents[] = {
    {"a zero delay", 0, Probe::Callback, TIME_PERIODIC},
    {"no callback", 10, nullptr, TIME_PERIODIC},
    {"a one-shot event", 10, Probe::Callback, 0},
};

TEST(WinmmTimerService, RefusesEventsItCannotRunAndKillsOnlyLiveOnes)
{
    WinmmTimerService service;
    Probe probe;
    for (const Refused& refused : RefusedEvents)
        EXPECT_EQ(service.set_event(refused.delay, refused.delay, refused.callback, probe.user(), refused.kind), 0u)
            << refused.what;
    EXPECT_EQ(service.kill_event(0), MMSYSERR_INVALPARAM);
    const UINT id = service.set_event(10, 10, Probe::Callback, probe.user(), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(service.kill_event(id), TIMERR_NOERROR);
    // Windows answers MMSYSERR_INVALPARAM, Wine TIMERR_NOCANDO; the timer
    // component turns either into EMMTimerInvalidParam.
    const MMRESULT again = service.kill_event(id);
    EXPECT_TRUE(again == MMSYSERR_INVALPARAM || again == TIMERR_NOCANDO) << again;
}

TEST(WinmmTimerService, CallsBackPeriodicallyOnTheSystemsThreadAndNeverAfterTheKill)
{
    Testing::HangWatchdog watchdog("winmm ticks", 60s);
    WinmmTimerService service;
    Probe probe;
    ASSERT_EQ(service.begin_period(5), TIMERR_NOERROR);
    const UINT id = service.set_event(5, 5, Probe::Callback, probe.user(), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    const bool ticked = Testing::WaitUntil([&] { return probe.calls.load() >= 5; }, 10s);
    ASSERT_EQ(service.kill_event(id), TIMERR_NOERROR);
    EXPECT_EQ(service.end_period(5), TIMERR_NOERROR);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(probe.on_caller_thread);
    EXPECT_FALSE(probe.wrong_user_word);
    const int atKill = probe.calls.load();
    // Twenty periods' worth of waiting: the kill was synchronous.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(probe.calls.load(), atKill);
}

// Where the system has no such DLL in its own folder, every call is the
// service refusing, which the timer component reports as it reports any.
TEST(WinmmTimerService, WithoutItsLibraryEveryCallIsRefused)
{
    WinmmTimerService service(L"frameplayer-no-such-library.dll");
    Probe probe;
    TIMECAPS caps{0, 0};
    EXPECT_EQ(service.get_dev_caps(&caps, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(service.begin_period(5), TIMERR_NOCANDO);
    EXPECT_EQ(service.end_period(5), TIMERR_NOCANDO);
    EXPECT_EQ(service.set_event(10, 10, Probe::Callback, probe.user(), TIME_PERIODIC), 0u);
    EXPECT_EQ(service.kill_event(1), MMSYSERR_INVALPARAM);
}

}
