/*
 * Runs openbox as the window manager around the tests: SetUp starts it and polls the display until
 * a window manager is seen running, and TearDown ends the session by releasing the process object.
 * An X display must already be available, as openbox manages the windows of one.
 */
#include "tests/screen/WindowManagerSession.h"

#include "tests/screen/WindowManagerView.h"

#include <chrono>
#include <thread>

namespace ScreenTest {

namespace {

constexpr std::chrono::seconds kStartLimit(30);
constexpr std::chrono::milliseconds kLookAgain(20);

// The system's configuration, not one a user of this machine may have made.
const char* const kConfiguration = "/etc/xdg/openbox/rc.xml";

}

WindowManagerSession::WindowManagerSession() = default;
WindowManagerSession::~WindowManagerSession() = default;

void WindowManagerSession::SetUp()
{
    m_window_manager = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"openbox", "--config-file", kConfiguration, "--sm-disable"});
    ASSERT_TRUE(m_window_manager->started()) << "cannot start openbox";
    const WindowManagerView view;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    // A started process is not yet managing windows, hence the poll every 20 ms for up to 30 s.
    while (!view.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kLookAgain);
    ASSERT_TRUE(view.running()) << "openbox did not announce itself on the display";
}

void WindowManagerSession::TearDown()
{
    m_window_manager.reset();
}

}
