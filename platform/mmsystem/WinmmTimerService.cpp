#include "platform/mmsystem/WinmmTimerService.h"

#include <type_traits>
#include <windows.h>
#include <mmsystem.h>

namespace MmSystem {

// Our callback is the system's, whose calling convention a 64-bit build ignores.
static_assert(std::is_same_v<LPTIMECALLBACK, ::LPTIMECALLBACK>);
static_assert(std::is_same_v<UINT, ::UINT> && std::is_same_v<DWORD_PTR, ::DWORD_PTR>);

TimerService& SystemTimerService()
{
    static WinmmTimerService service;
    return service;
}

WinmmTimerService::WinmmTimerService(const std::wstring& library)
    : m_winmm(library)
{
}

// A record of another size gives TIMERR_NOCANDO, as the Linux service does.
MMRESULT WinmmTimerService::get_dev_caps(TIMECAPS* caps, UINT size)
{
    const auto timeGetDevCaps = m_winmm.function<decltype(::timeGetDevCaps)>("timeGetDevCaps");
    if (caps == nullptr || size != sizeof(TIMECAPS) || !timeGetDevCaps)
        return TIMERR_NOCANDO;
    ::TIMECAPS system{};
    const MMRESULT result = timeGetDevCaps(&system, sizeof system);
    if (result == TIMERR_NOERROR)
        *caps = {system.wPeriodMin, system.wPeriodMax};
    return result;
}

MMRESULT WinmmTimerService::begin_period(UINT period)
{
    const auto timeBeginPeriod = m_winmm.function<decltype(::timeBeginPeriod)>("timeBeginPeriod");
    return timeBeginPeriod ? timeBeginPeriod(period) : TIMERR_NOCANDO;
}

MMRESULT WinmmTimerService::end_period(UINT period)
{
    const auto timeEndPeriod = m_winmm.function<decltype(::timeEndPeriod)>("timeEndPeriod");
    return timeEndPeriod ? timeEndPeriod(period) : TIMERR_NOCANDO;
}

// Periodic events only, as the Linux service; killed synchronously, so no
// callback comes after the kill has returned.
UINT WinmmTimerService::set_event(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind)
{
    const auto timeSetEvent = m_winmm.function<decltype(::timeSetEvent)>("timeSetEvent");
    if (callback == nullptr || kind != TIME_PERIODIC || !timeSetEvent)
        return 0;
    return timeSetEvent(delay, resolution, callback, user, TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
}

// No event has the id 0, though some versions of the system take it for a
// free slot of theirs and say it was killed.
MMRESULT WinmmTimerService::kill_event(UINT id)
{
    const auto timeKillEvent = m_winmm.function<decltype(::timeKillEvent)>("timeKillEvent");
    return id == 0 || !timeKillEvent ? MMSYSERR_INVALPARAM : timeKillEvent(id);
}

}
