#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Testing {

// Aborts the test program when it is still alive after `limit`: for a call
// that blocks without a timeout of its own (a join, a wait forever), so that
// a hang fails the test instead of stalling the run.
class HangWatchdog {
public:
    HangWatchdog(std::string what, std::chrono::milliseconds limit);
    // Disarms the watchdog.
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_done = false;
    std::thread m_thread;
};

}
