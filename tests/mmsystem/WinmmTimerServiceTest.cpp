#include "platform/mmsystem/WinmmTimerService.h"
#include "tests/mmsystem/TimerProbe.h"
#include "tests/mmsystem/TimerServiceContract.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MmSystem;
using Testing::TimerProbe;

// Windows answers MMSYSERR_INVALPARAM, Wine TIMERR_NOCANDO; the timer
// component turns either into EMMTimerInvalidParam.
template <>
std::vector<MMRESULT> UnknownIdAnswers<WinmmTimerService>()
{
    return {MMSYSERR_INVALPARAM, TIMERR_NOCANDO};
}

INSTANTIATE_TYPED_TEST_SUITE_P(Winmm, TimerServiceContract, WinmmTimerService);

namespace {

// Where the system has no such DLL in its own folder, every call is the
// service refusing, which the timer component reports as it reports any.
TEST(WinmmTimerService, WithoutItsLibraryEveryCallIsRefused)
{
    WinmmTimerService service(L"frameplayer-no-such-library.dll");
    TimerProbe probe;
    TIMECAPS caps{0, 0};
    EXPECT_EQ(service.get_dev_caps(&caps, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(service.begin_period(5), TIMERR_NOCANDO);
    EXPECT_EQ(service.end_period(5), TIMERR_NOCANDO);
    EXPECT_EQ(service.set_event(10, 10, TimerProbe::Callback, probe.user(), TIME_PERIODIC), 0u);
    EXPECT_EQ(service.kill_event(1), MMSYSERR_INVALPARAM);
}

}
