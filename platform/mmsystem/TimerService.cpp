#include "platform/mmsystem/TimerService.h"

#include <atomic>

namespace MmSystem {

namespace {

// Atomic because a callback on a service thread reaches the service through it.
std::atomic<TimerService*> s_current_service = nullptr;

}

TimerService& CurrentTimerService()
{
    TimerService* service = s_current_service.load();
    return service ? *service : SystemTimerService();
}

TimerService* SetTimerService(TimerService* service)
{
    TimerService* previous = s_current_service.exchange(service);
    return previous ? previous : &SystemTimerService();
}

}
