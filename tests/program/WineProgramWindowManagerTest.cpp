#include "tests/program/ProgramScreenTestFixture.h"
#include "tests/support/x11/WindowManagerSession.h"
#include "tests/support/x11/WindowManagerView.h"
#include "tests/support/x11/XvfbSession.h"

#include <gmock/gmock.h>

// The Windows program under Wine as a user's desktop has it: a real window
// manager frames, resizes and lists its windows. Wine 10 leaves to the window
// manager what Wine 8 did on a bare server too (the window states it asks for
// and a resize of its window from outside), so these hold under either.
namespace ScreenTest {
namespace {

using ::testing::Contains;

[[maybe_unused]] ::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(new XvfbSession);
[[maybe_unused]] ::testing::Environment* const kWindowManager =
    ::testing::AddGlobalTestEnvironment(new WindowManagerSession);

class WineProgramWindowManagerTest : public ProgramScreenTestFixture {
protected:
    // The window manager's own windows stay; it manages none.
    bool screen_empty() const override { return view.stacking().empty(); }

    WindowManagerView view;
};

// Owned by the application's window, the form has no taskbar button of its
// own, as Windows has it for an owned window without WS_EX_APPWINDOW.
TEST_F(WineProgramWindowManagerTest, TheFormAsksForNoTaskbarEntryOfItsOwn)
{
    const WindowId window = start(kProgramName);
    ASSERT_NE(window, 0u);
    // The window manager sets the states the window asks it for.
    EXPECT_TRUE(wait_until("no taskbar entry asked for", [&] {
        return ::testing::Value(window_manager->states(window), Contains("_NET_WM_STATE_SKIP_TASKBAR"));
    }));
}

// The form is sizeable: grown by the window manager, it keeps its controls
// where they are and paints its colour into the new area.
TEST_F(WineProgramWindowManagerTest, GrownItKeepsTheControlsInPlaceAndShowsTheFormColourInTheNewArea)
{
    const WindowId window = start_shown();
    ASSERT_NE(window, 0u);
    grow_and_wait_for_the_form(window);
}

}
}
