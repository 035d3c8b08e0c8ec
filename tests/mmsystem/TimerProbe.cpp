/*
 * Logs timer callbacks so that a test thread can read them while more arrive. Callback records the
 * start, runs the action and then records the end; m_mutex guards the log but is not held during
 * the action, which may therefore block or query the probe.
 */
#include "tests/mmsystem/TimerProbe.h"

namespace Testing {

using Clock = std::chrono::steady_clock;

std::size_t TimerProbe::started() const
{
    std::lock_guard lock(m_mutex);
    return m_calls.size();
}

std::size_t TimerProbe::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

std::vector<TimerCall> TimerProbe::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void TimerProbe::Callback(MmSystem::UINT id, MmSystem::UINT msg, MmSystem::DWORD_PTR user, MmSystem::DWORD_PTR dw1,
                          MmSystem::DWORD_PTR dw2)
{
    auto& probe = *reinterpret_cast<TimerProbe*>(user);
    const std::size_t index = probe.record({id, msg, user, dw1, dw2, std::this_thread::get_id(), Clock::now(), {}});
    if (probe.action)
        probe.action(id, index);
    probe.finish(index);
}

std::size_t TimerProbe::record(TimerCall call)
{
    std::lock_guard lock(m_mutex);
    m_calls.push_back(call);
    return m_calls.size() - 1;
}

void TimerProbe::finish(std::size_t index)
{
    std::lock_guard lock(m_mutex);
    // Found by index, since another call's push_back may have moved the vector's elements.
    m_calls[index].end = Clock::now();
    ++m_finished;
}

}
