#include "fuzz/FuzzTarget.h"

#include "app/Unit1.h"
#include "platform/core/StreamErrors.h"
#include "platform/forms/reader/FormDescription.h"
#include "platform/mmsystem/TimerService.h"

#include <string_view>

namespace {

// Grants every request and never fires: reading a form starts and stops its
// timer, and the fuzzer must not spawn a thread per input.
class IdleTimerService final : public MmSystem::TimerService {
public:
    MmSystem::MMRESULT get_dev_caps(MmSystem::TIMECAPS* caps, MmSystem::UINT) override
    {
        *caps = {1, 1000000};
        return MmSystem::TIMERR_NOERROR;
    }
    MmSystem::MMRESULT begin_period(MmSystem::UINT) override { return MmSystem::TIMERR_NOERROR; }
    MmSystem::MMRESULT end_period(MmSystem::UINT) override { return MmSystem::TIMERR_NOERROR; }
    MmSystem::UINT set_event(MmSystem::UINT, MmSystem::UINT, MmSystem::LPTIMECALLBACK, MmSystem::DWORD_PTR,
                             MmSystem::UINT) override
    {
        return ++m_last_id == 0 ? ++m_last_id : m_last_id;
    }
    MmSystem::MMRESULT kill_event(MmSystem::UINT) override { return MmSystem::TIMERR_NOERROR; }

private:
    MmSystem::UINT m_last_id = 0;
};

}

// The description is parsed, and what parses is read into the program's main
// form, as creating the form does. Both refuse bad input with the family's
// exceptions only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static IdleTimerService service;
    static const bool installed = (MmSystem::SetTimerService(&service), true);
    (void)installed;

    Forms::StoredObject description;
    try {
        description = Forms::ParseFormDescription({reinterpret_cast<const char*>(data), size});
    } catch (const Core::EReadError&) {
        return 0;
    }
    try {
        TForm1 form(nullptr);
        form.ReadState(description);
    } catch (const Core::Exception&) {
    }
    return 0;
}
