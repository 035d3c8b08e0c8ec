/*
 * Sleeps between tests of a condition until it holds or a steady-clock deadline passes.
 */
#include "tests/support/WaitUntil.h"

#include <thread>

namespace Testing {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit, std::chrono::milliseconds pause)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The condition is tested before the clock, so it gets one last look after the final
        // sleep, even one that overran the deadline.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

}
