#pragma once

#include "platform/mmsystem/TimerService.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

// The timer service's answers without its threads: an event runs only when a
// test fires it, on the test's thread. Every call is logged, and any call can
// be scripted to fail. Puts itself in place as the current service for its
// lifetime. For one thread only.
class FakeTimerService final : public MmSystem::TimerService {
public:
    enum class Op { GetDevCaps, BeginPeriod, EndPeriod, SetEvent, KillEvent };

    FakeTimerService();
    ~FakeTimerService() override;
    FakeTimerService(const FakeTimerService&) = delete;
    FakeTimerService& operator=(const FakeTimerService&) = delete;

    MmSystem::MMRESULT get_dev_caps(MmSystem::TIMECAPS* caps, MmSystem::UINT size) override;
    MmSystem::MMRESULT begin_period(MmSystem::UINT period) override;
    MmSystem::MMRESULT end_period(MmSystem::UINT period) override;
    MmSystem::UINT set_event(MmSystem::UINT delay, MmSystem::UINT resolution, MmSystem::LPTIMECALLBACK callback,
                             MmSystem::DWORD_PTR user, MmSystem::UINT kind) override;
    MmSystem::MMRESULT kill_event(MmSystem::UINT id) override;

    // The range reported and enforced; 1..1000000 unless set.
    void set_caps(MmSystem::TIMECAPS caps) { m_caps = caps; }
    // The next call of `op` returns `result` (for SetEvent: the id) and does
    // nothing else. Scripts for one operation are used in the order given.
    void script(Op op, MmSystem::MMRESULT result);

    // Runs the callback of live event `id` now, with its user word.
    void fire(MmSystem::UINT id);
    // Fires every event live when called, unless an earlier one killed it.
    void fire_all();

    std::vector<MmSystem::UINT> live_events() const;
    // Period -> begins not yet ended.
    const std::map<MmSystem::UINT, unsigned>& begun_periods() const { return m_periods; }
    void clear_calls() { calls.clear(); }

    // Every call in order, refused ones too: "caps", "begin 200", "end 200",
    // "set 200 200" (delay, resolution), "kill 3".
    std::vector<std::string> calls;

private:
    struct Event {
        MmSystem::LPTIMECALLBACK callback;
        MmSystem::DWORD_PTR user;
    };

    // The scripted result of this call of `op`, used up, if there is one.
    std::optional<MmSystem::MMRESULT> take_script(Op op);
    bool in_caps(MmSystem::UINT period) const;

    MmSystem::TimerService* m_previous;
    MmSystem::TIMECAPS m_caps{1, 1000000};
    std::map<Op, std::deque<MmSystem::MMRESULT>> m_scripts;
    std::map<MmSystem::UINT, unsigned> m_periods;
    std::map<MmSystem::UINT, Event> m_events;
    MmSystem::UINT m_next_id = 1;
};

}
