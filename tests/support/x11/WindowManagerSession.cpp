#include "tests/support/x11/WindowManagerSession.h"

#include "tests/support/x11/WindowManagerView.h"
#include "tests/support/x11/XDisplay.h"
#include "tests/support/x11/XProperties.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace ScreenTest {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kStartLimit(30);
constexpr std::chrono::milliseconds kLookAgain(20);
constexpr int kTurnsPerMap = 50;

// The system's configuration, not one a user of this machine may have made.
const char* const kConfiguration = "/etc/xdg/openbox/rc.xml";

// A window manager announces itself before it has finished starting, and a
// map request that reaches it meanwhile can be lost: it is ready once it
// manages a window of ours, mapped again until it does.
bool ManagesAWindow(Clock::time_point deadline)
{
    const XDisplay connection = OpenXDisplay();
    Display* display = connection.get();
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    bool managed = false;
    while (!managed && Clock::now() < deadline) {
        XMapWindow(display, probe);
        XSync(display, False);
        for (int turn = 0; turn < kTurnsPerMap && !managed; ++turn) {
            std::this_thread::sleep_for(kLookAgain);
            managed = !XProperties::Items(display, probe, "WM_STATE").empty();
        }
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return managed;
}

}

WindowManagerSession::WindowManagerSession() = default;
WindowManagerSession::~WindowManagerSession() = default;

void WindowManagerSession::SetUp()
{
    m_window_manager = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"openbox", "--config-file", kConfiguration, "--sm-disable"});
    ASSERT_TRUE(m_window_manager->started()) << "cannot start openbox";
    const auto deadline = Clock::now() + kStartLimit;
    const WindowManagerView view;
    while (!view.running() && Clock::now() < deadline)
        std::this_thread::sleep_for(kLookAgain);
    ASSERT_TRUE(view.running()) << "openbox did not announce itself on the display";
    ASSERT_TRUE(ManagesAWindow(deadline)) << "openbox manages no window";
}

void WindowManagerSession::TearDown()
{
    m_window_manager.reset();
}

}
