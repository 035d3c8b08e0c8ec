#pragma once

#include "platform/core/Win32SystemLibrary.h"
#include "platform/mmsystem/TimerService.h"

#include <string>

namespace MmSystem {

// The system's multimedia timer services, passed through: the system keeps
// the events, their thread and the resolution periods begun. winmm is no
// known DLL of the system's, so it is loaded from the system folder alone;
// where it cannot be loaded every call is refused.
class WinmmTimerService final : public TimerService {
public:
    explicit WinmmTimerService(const std::wstring& library = L"winmm.dll");

    MMRESULT get_dev_caps(TIMECAPS* caps, UINT size) override;
    MMRESULT begin_period(UINT period) override;
    MMRESULT end_period(UINT period) override;
    UINT set_event(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind) override;
    MMRESULT kill_event(UINT id) override;

private:
    Core::Win32SystemLibrary m_winmm;
};

}
