/*
 * Checks the fake timer service through the free functions that timer code calls. A
 * FakeTimerService becomes the current service when it is built, so timeSetEvent, timeKillEvent
 * and the rest reach it for as long as it lives. It logs calls as text, tracks begun periods and
 * live events, and gives scripted results before its own. Callbacks run on the thread that calls
 * fire or fire_all, so these tests need no waiting and no locks.
 */
#include "platform/mmsystem/MmSystem.h"
#include "tests/support/FakeTimerService.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace MmSystem;
using Testing::FakeTimerService;
using Op = FakeTimerService::Op;

namespace {

// Receives the fired callbacks of an event whose user word is its address.
struct Target {
    std::vector<std::thread::id> threads;
    // Events killed from inside the callback.
    std::vector<UINT> kills;

    // The event carries only this word, so the target must stay alive and in place while its event
    // can fire.
    DWORD_PTR user() { return reinterpret_cast<DWORD_PTR>(this); }

    // Turns the user word back into the target and notes the thread before killing, so a callback
    // that kills its own event is still counted.
    static void Callback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
    {
        auto& target = *reinterpret_cast<Target*>(user);
        target.threads.push_back(std::this_thread::get_id());
        for (UINT id : target.kills)
            EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    }
};

// Uses one value for both delay and resolution; returns 0 when the service refuses the event.
UINT Start(Target& target, UINT delay = 10)
{
    return timeSetEvent(delay, delay, Target::Callback, target.user(), TIME_PERIODIC);
}

TEST(TimerService, FakeStandsInForTheCurrentServiceForItsLifetime)
{
    TimerService* before = &CurrentTimerService();
    {
        FakeTimerService outer;
        EXPECT_EQ(&CurrentTimerService(), &outer);
        {
            FakeTimerService inner;
            EXPECT_EQ(&CurrentTimerService(), &inner);
        }
        EXPECT_EQ(&CurrentTimerService(), &outer);

        // Null selects the system's service, and the return value is the one replaced, which is
        // what lets a caller put it back.
        EXPECT_EQ(SetTimerService(nullptr), &outer);
        TimerService* system = &CurrentTimerService();
        EXPECT_EQ(system, &SystemTimerService());
        // Makes the outer fake current again before its destructor restores the service found at
        // the start.
        EXPECT_EQ(SetTimerService(&outer), system);
    }
    EXPECT_EQ(&CurrentTimerService(), before);
}

TEST(TimerService, FreeFunctionsReachTheCurrentServiceAndAreLogged)
{
    FakeTimerService fake;
    Target target;
    TIMECAPS caps{0, 0};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 1000000u);
    EXPECT_EQ(timeBeginPeriod(200), TIMERR_NOERROR);
    // Maps each begun period to the number of begins not yet ended.
    EXPECT_EQ(fake.begun_periods(), (std::map<UINT, unsigned>{{200, 1}}));
    UINT id = timeSetEvent(200, 100, Target::Callback, target.user(), TIME_PERIODIC);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(fake.live_events(), std::vector<UINT>{id});
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    // The second kill fails but still shows in the log below: calls are logged whether or not they
    // succeed.
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
    EXPECT_EQ(timeEndPeriod(200), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(200), TIMERR_NOCANDO);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"caps", "begin 200", "set 200 100", "kill 1", "kill 1",
                                                    "end 200", "end 200"}));
    EXPECT_TRUE(fake.live_events().empty());
    EXPECT_TRUE(fake.begun_periods().empty());
    fake.clear_calls();
    EXPECT_TRUE(fake.calls.empty());
}

TEST(TimerService, FakeEnforcesTheCapsItIsGiven)
{
    FakeTimerService fake;
    // With a range of 10 to 500, the values 9 and 501 lie just outside and 10 and 500 are the
    // bounds themselves.
    fake.set_caps({10, 500});
    Target target;
    TIMECAPS caps{0, 0};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 10u);
    EXPECT_EQ(caps.wPeriodMax, 500u);
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(9), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(501), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(10), TIMERR_NOERROR);
    EXPECT_EQ(Start(target, 9), 0u);
    EXPECT_EQ(Start(target, 501), 0u);
    EXPECT_EQ(timeSetEvent(10, 10, nullptr, 0, TIME_PERIODIC), 0u);
    // Kind 0 asks for a one-shot event, which the fake refuses.
    EXPECT_EQ(timeSetEvent(10, 10, Target::Callback, target.user(), 0), 0u);
    // Id 1 shows that the four refused events before it used up no ids.
    EXPECT_EQ(Start(target, 500), 1u);
}

TEST(TimerService, ScriptedResultsAreUsedInOrderAndChangeNothing)
{
    FakeTimerService fake;
    Target target;
    // Each operation has its own queue of results, one used per call; once it is empty the fake
    // answers for itself. BeginPeriod gets two, so the third begin below is the first to count.
    fake.script(Op::GetDevCaps, TIMERR_NOCANDO);
    fake.script(Op::BeginPeriod, TIMERR_NOCANDO);
    fake.script(Op::BeginPeriod, MMSYSERR_INVALPARAM);
    fake.script(Op::EndPeriod, TIMERR_NOCANDO);
    fake.script(Op::SetEvent, 0);
    fake.script(Op::KillEvent, MMSYSERR_INVALPARAM);

    // The sevens would be overwritten if a scripted failure still filled in the record.
    TIMECAPS caps{7, 7};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(caps.wPeriodMin, 7u);
    EXPECT_EQ(timeBeginPeriod(20), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(20), MMSYSERR_INVALPARAM);
    EXPECT_TRUE(fake.begun_periods().empty());
    EXPECT_EQ(timeBeginPeriod(20), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(20), TIMERR_NOCANDO);
    // The scripted failure of the end left the period begun.
    EXPECT_EQ(fake.begun_periods(), (std::map<UINT, unsigned>{{20, 1}}));
    EXPECT_EQ(Start(target, 20), 0u);
    EXPECT_TRUE(fake.live_events().empty());
    UINT id = Start(target, 20);
    // The scripted 0 before it took no id, so the first real event gets 1.
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
    // The scripted failure did not kill the event, so the next kill finds it live and succeeds.
    EXPECT_EQ(fake.live_events(), std::vector<UINT>{id});
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"caps", "begin 20", "begin 20", "begin 20", "end 20",
                                                    "set 20 20", "set 20 20", "kill 1", "kill 1"}));
}

TEST(TimerService, FakeFiresOnTheCallingThreadAndCallbacksMayKill)
{
    FakeTimerService fake;
    Target first;
    Target killer;
    Target victim;
    UINT first_id = Start(first);
    UINT killer_id = Start(killer);
    UINT victim_id = Start(victim);
    // The killer ends its own event first and then the victim's, both from inside its callback.
    killer.kills = {killer_id, victim_id};

    fake.fire(first_id);
    EXPECT_EQ(first.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    // The killer runs before the victim and kills it: the victim is skipped.
    fake.fire_all();
    // Two calls: one from fire and one from fire_all.
    EXPECT_EQ(first.threads.size(), 2u);
    EXPECT_EQ(killer.threads.size(), 1u);
    EXPECT_TRUE(victim.threads.empty());
    EXPECT_EQ(fake.live_events(), std::vector<UINT>{first_id});
    // Firing a dead event is reported as a test failure, which is caught here and matched by its
    // text.
    EXPECT_NONFATAL_FAILURE(fake.fire(victim_id), "not live");
}

}
