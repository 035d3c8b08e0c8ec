/*
 * Alternates between testing a condition and running an event loop for at most 10 ms, until a
 * steady-clock deadline.
 */
#include "tests/support/PumpUntil.h"

#include <algorithm>

namespace Testing {

bool PumpUntil(Messaging::EventLoop& loop, std::function<bool()> done, std::chrono::milliseconds watchdog)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds turn(10);
    auto deadline = Clock::now() + watchdog;
    while (!done()) {
        // Rounding up turns a remaining 0.4 ms into 1 ms, where rounding down would give up early.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= std::chrono::milliseconds::zero())
            return false;
        loop.process_events(std::min(left, turn));
    }
    return true;
}

}
