#pragma once

#include "platform/screen/fltk/FltkBackend.h"
#include "tests/screen/fltk/PatternClient.h"
#include "tests/support/x11/FakeWindowManager.h"
#include "tests/support/x11/ScreenGrab.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace ScreenTest {

// The font a form description gives its buttons.
inline const Screen::FontParams kButtonFont{"MS Sans Serif", -11};

// Whether this test program's server shares memory with its clients; the
// same tests run on one that does not, where pictures take the connection.
inline constexpr bool kServerSharesMemory = SCREEN_TEST_SHARED_MEMORY;

// The bound of every wait for the screen: generous, for a loaded machine.
inline constexpr std::chrono::seconds kWatchdog{30};

// A test on the private X server: the FLTK backend, a way to read the screen
// and a stand-in for the window manager.
class FltkScreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Turns the backend's loop until `done` holds; false when the watchdog passed.
    bool pump_until(const std::function<bool()>& done);
    // Shows the window and returns its id once it is visible; 0 if it never is.
    WindowId show(Screen::WindowPeer& window, const std::string& caption);
    // Waits until the screen shows the client's pattern at `bounds` with the
    // black screen all around it; saves a picture of it to the test's
    // temporary folder when it never does.
    bool wait_for_pattern(const Screen::Bounds& bounds, const PatternClient& client);
    // Mismatching pixels between the screen and the client's pattern.
    int pattern_mismatches(const Screen::Bounds& bounds, const PatternClient& client) const;
    // The same for any test of the pixels of the client area at `bounds`.
    int mismatches(const Screen::Bounds& bounds, const std::function<bool(int x, int y, Rgb seen)>& fits) const;

    std::unique_ptr<Screen::FltkBackend> backend;
    std::unique_ptr<ScreenGrab> screen;
    std::unique_ptr<FakeWindowManager> window_manager;
};

}
