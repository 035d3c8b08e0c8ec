#pragma once

#include "platform/mmsystem/MmSystem.h"

namespace MmSystem {

// The service behind the time* functions: the real one, or a scripted fake in tests.
class TimerService {
public:
    virtual ~TimerService() = default;

    virtual MMRESULT get_dev_caps(TIMECAPS* caps, UINT size) = 0;
    virtual MMRESULT begin_period(UINT period) = 0;
    virtual MMRESULT end_period(UINT period) = 0;
    virtual UINT set_event(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind) = 0;
    // Once this returns the event's callback never runs again; a callback in
    // flight is waited for.
    virtual MMRESULT kill_event(UINT id) = 0;
};

// The system's own: winmm's on Windows, ours on Linux. Defined
// beside the service of the system the build is for.
TimerService& SystemTimerService();
// The process's service; the system's own unless a test put another in place.
TimerService& CurrentTimerService();
// Puts `service` in place (nullptr: back to the system's own); returns the
// one that was in place. Not to be called while events run.
TimerService* SetTimerService(TimerService* service);

}
