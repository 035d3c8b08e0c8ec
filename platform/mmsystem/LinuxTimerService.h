#pragma once

#include "platform/mmsystem/TimerService.h"

#include <map>
#include <memory>
#include <mutex>

namespace MmSystem {

// Periodic events on the monotonic clock. Each event runs on a thread of its
// own, woken on absolute deadlines (start + n * period) so periods never
// drift; a wake-up that comes late fires once and skips the deadlines already
// past instead of firing a burst.
class LinuxTimerService final : public TimerService {
public:
    static constexpr UINT kPeriodMin = 1;
    static constexpr UINT kPeriodMax = 1000000;

    LinuxTimerService();
    ~LinuxTimerService() override;

    MMRESULT get_dev_caps(TIMECAPS* caps, UINT size) override;
    MMRESULT begin_period(UINT period) override;
    MMRESULT end_period(UINT period) override;
    UINT set_event(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind) override;
    // A callback may kill its own event: the kill then returns at once and
    // the event's thread ends after the callback.
    MMRESULT kill_event(UINT id) override;

private:
    class Event;

    std::mutex m_mutex;
    std::map<UINT, unsigned> m_periods; // period -> begins not yet ended
    std::map<UINT, std::unique_ptr<Event>> m_events;
    UINT m_next_id = 1;
};

}
