/*
 * Each function looks up the current service afresh and hands back its result unchanged, so a
 * replacement takes effect on the next call; an event's id must reach the service that issued it.
 */
#include "platform/mmsystem/MmSystem.h"

#include "platform/mmsystem/TimerService.h"

namespace MmSystem {

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size)
{
    return CurrentTimerService().get_dev_caps(caps, size);
}

MMRESULT timeBeginPeriod(UINT period)
{
    return CurrentTimerService().begin_period(period);
}

MMRESULT timeEndPeriod(UINT period)
{
    return CurrentTimerService().end_period(period);
}

UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind)
{
    return CurrentTimerService().set_event(delay, resolution, callback, user, kind);
}

MMRESULT timeKillEvent(UINT id)
{
    return CurrentTimerService().kill_event(id);
}

}
