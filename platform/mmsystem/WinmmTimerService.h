#pragma once

#include "platform/mmsystem/TimerService.h"

namespace MmSystem {

// The system's multimedia timer services, passed through: the system keeps
// the events, their thread and the resolution periods begun.
class WinmmTimerService final : public TimerService {
public:
    MMRESULT get_dev_caps(TIMECAPS* caps, UINT size) override;
    MMRESULT begin_period(UINT period) override;
    MMRESULT end_period(UINT period) override;
    UINT set_event(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind) override;
    // Once this returns the event's callback never runs again; a callback in
    // flight is waited for, unless the kill comes from that callback itself.
    MMRESULT kill_event(UINT id) override;
};

}
