/*
 * A second thread sleeps on a condition variable until the destructor sets the done flag or the
 * limit runs out, and in the latter case prints what hung and aborts the process.
 */
#include "tests/support/HangWatchdog.h"

#include <cstdio>
#include <cstdlib>

namespace Testing {

HangWatchdog::HangWatchdog(std::string what, std::chrono::milliseconds limit)
    : m_thread([this, what = std::move(what), limit] {
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wakeups and a flag set before the wait began.
        if (m_disarmed.wait_for(lock, limit, [this] { return m_done; }))
            return;
        std::fprintf(stderr, "watchdog: %s did not finish within %lld ms\n", what.c_str(),
                     static_cast<long long>(limit.count()));
        std::abort();
    })
{
}

HangWatchdog::~HangWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_disarmed.notify_one();
    m_thread.join();
}

}
