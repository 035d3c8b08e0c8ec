/*
 * Watches for a window from a helper thread, acts on it, then waits for the test thread to report
 * that its modal loop ended. The two threads share m_closed, guarded by m_mutex and signalled
 * through m_closed_changed; setting it ends either wait early. Standard exceptions on the helper
 * thread become gtest failures, since one that escaped it would end the process.
 */
#include "tests/support/x11/ModalDriver.h"

#include "tests/support/x11/FakeWindowManager.h"
#include "tests/support/x11/Xdo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>

namespace ScreenTest {

namespace {

constexpr std::chrono::seconds kWatchdog(30);
constexpr std::chrono::milliseconds kLookAgain(50);

}

ModalDriver::ModalDriver(std::string title_pattern, Action act)
    : m_title_pattern(std::move(title_pattern))
    , m_act(std::move(act))
    , m_thread([this] { drive(); })
{
}

ModalDriver::~ModalDriver()
{
    // Without this the join could sit out the whole watchdog when a test ends early and never
    // calls closed().
    closed();
    m_thread.join();
}

void ModalDriver::closed()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_closed_changed.notify_all();
}

void ModalDriver::drive()
{
    try {
        const WindowId window = find_window();
        if (window == 0) {
            ADD_FAILURE() << "no window titled " << m_title_pattern << " appeared";
            return;
        }
        m_saw_window = true;
        m_act(window);
        if (!wait_closed()) {
            ADD_FAILURE() << "the window titled " << m_title_pattern << " stayed open";
            FakeWindowManager().request_close(window);
        }
    } catch (const std::exception& error) {
        ADD_FAILURE() << "driving " << m_title_pattern << ": " << error.what();
    }
}

// Zero when the watchdog passed or the loop returned first.
WindowId ModalDriver::find_window()
{
    const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
    std::unique_lock lock(m_mutex);
    while (!m_closed && std::chrono::steady_clock::now() < deadline) {
        // The search runs a whole xdotool process, so the lock is dropped for it; otherwise
        // closed() would block the test thread meanwhile.
        lock.unlock();
        const auto windows = Xdo::SearchName(m_title_pattern);
        if (!windows.empty())
            return windows.front();
        lock.lock();
        m_closed_changed.wait_for(lock, kLookAgain, [this] { return m_closed; });
    }
    return 0;
}

bool ModalDriver::wait_closed()
{
    std::unique_lock lock(m_mutex);
    return m_closed_changed.wait_for(lock, kWatchdog, [this] { return m_closed; });
}

}
