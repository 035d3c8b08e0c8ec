#pragma once

#include "tests/support/x11/XDisplay.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ScreenTest {

// Plays the user at a modal window while the test thread sits in its loop:
// once a window whose title matches `title_pattern` is visible, `act` runs on
// a helper thread. A box still open long after that fails the test and is
// closed the way a window manager closes it, so the loop returns instead of
// hanging.
class ModalDriver {
public:
    using Action = std::function<void(WindowId window)>;

    ModalDriver(std::string title_pattern, Action act);
    // Waits for the helper thread.
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // From the test thread once the modal loop has returned.
    void closed();
    bool saw_window() const { return m_saw_window; }

private:
    void drive();
    WindowId find_window();
    bool wait_closed();

    std::string m_title_pattern;
    Action m_act;
    std::atomic<bool> m_saw_window = false;
    std::mutex m_mutex;
    std::condition_variable m_closed_changed;
    bool m_closed = false;
    std::thread m_thread;
};

}
