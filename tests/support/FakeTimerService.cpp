/*
 * Answers timer calls from plain maps instead of a running clock. Each call is logged first, then
 * takes a scripted result if one is queued, and only without one checks its arguments and changes
 * the maps. Callbacks run solely through fire and fire_all, inside the caller's own stack.
 */
#include "tests/support/FakeTimerService.h"

#include <gtest/gtest.h>

namespace Testing {

using namespace MmSystem;

FakeTimerService::FakeTimerService()
    : m_previous(SetTimerService(this))
{
}

FakeTimerService::~FakeTimerService()
{
    SetTimerService(m_previous);
}

MMRESULT FakeTimerService::get_dev_caps(TIMECAPS* caps, UINT size)
{
    calls.push_back("caps");
    // A scripted result returns before the caps are written, so the caller's structure stays as it
    // was.
    if (auto scripted = take_script(Op::GetDevCaps))
        return *scripted;
    if (caps == nullptr || size != sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    *caps = m_caps;
    return TIMERR_NOERROR;
}

MMRESULT FakeTimerService::begin_period(UINT period)
{
    calls.push_back("begin " + std::to_string(period));
    if (auto scripted = take_script(Op::BeginPeriod))
        return *scripted;
    if (!in_caps(period))
        return TIMERR_NOCANDO;
    // Begins of one period are counted: after two begins of 200, one end leaves a count of 1, the
    // second removes the entry, and a third is refused with TIMERR_NOCANDO.
    ++m_periods[period];
    return TIMERR_NOERROR;
}

MMRESULT FakeTimerService::end_period(UINT period)
{
    calls.push_back("end " + std::to_string(period));
    if (auto scripted = take_script(Op::EndPeriod))
        return *scripted;
    auto found = m_periods.find(period);
    if (found == m_periods.end())
        return TIMERR_NOCANDO;
    if (--found->second == 0)
        m_periods.erase(found);
    return TIMERR_NOERROR;
}

UINT FakeTimerService::set_event(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind)
{
    calls.push_back("set " + std::to_string(delay) + " " + std::to_string(resolution));
    // A scripted id is handed back without an event behind it, so firing that id reports a test
    // failure.
    if (auto scripted = take_script(Op::SetEvent))
        return *scripted;
    // Zero is the failure answer here, which is why real ids start at 1.
    if (callback == nullptr || kind != TIME_PERIODIC || !in_caps(delay))
        return 0;
    UINT id = m_next_id++;
    m_events.emplace(id, Event{callback, user});
    return id;
}

MMRESULT FakeTimerService::kill_event(UINT id)
{
    calls.push_back("kill " + std::to_string(id));
    if (auto scripted = take_script(Op::KillEvent))
        return *scripted;
    // Killing an id that is unknown or already killed erases nothing and gives
    // MMSYSERR_INVALPARAM.
    return m_events.erase(id) == 1 ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

void FakeTimerService::script(Op op, MMRESULT result)
{
    m_scripts[op].push_back(result);
}

void FakeTimerService::fire(UINT id)
{
    auto found = m_events.find(id);
    if (found == m_events.end()) {
        ADD_FAILURE() << "fired timer event " << id << ", which is not live";
        return;
    }
    // A copy: the callback may kill its own event.
    Event event = found->second;
    // The event stays in the map after its callback, so it can be fired again until it is killed.
    event.callback(id, 0, event.user, 0, 0);
}

void FakeTimerService::fire_all()
{
    // The loop walks a copy of the ids, since callbacks may add or erase events in the map. Events
    // set during the round wait for the next one.
    for (UINT id : live_events()) {
        // An event killed earlier in this round is skipped here; fire would count it as a test
        // failure.
        if (m_events.contains(id))
            fire(id);
    }
}

std::vector<UINT> FakeTimerService::live_events() const
{
    std::vector<UINT> ids;
    for (const auto& [id, event] : m_events)
        ids.push_back(id);
    return ids;
}

std::optional<MMRESULT> FakeTimerService::take_script(Op op)
{
    // Uses find so that asking about an operation never scripted adds no empty queue.
    auto found = m_scripts.find(op);
    if (found == m_scripts.end() || found->second.empty())
        return std::nullopt;
    MMRESULT result = found->second.front();
    found->second.pop_front();
    return result;
}

bool FakeTimerService::in_caps(UINT period) const
{
    // Both ends count: with the range 1 to 1000000, 0 is refused and 1000000 accepted.
    return period >= m_caps.wPeriodMin && period <= m_caps.wPeriodMax;
}

}
