#include "tests/screen/ProgramScreenTestFixture.h"
#include "tests/screen/Xdo.h"
#include "tests/screen/XvfbSession.h"

#include <gmock/gmock.h>

// What the Windows program looks like to the window system under Wine, which
// the toolkit's program has no counterpart of. (The test program's global X
// server comes with ProgramScreenTest.cpp.)
namespace ScreenTest {
namespace {

using ::testing::Contains;

using WineProgramScreenTest = ProgramScreenTestFixture;

// The application's window owns the form, so the form asks for no taskbar
// entry of its own; the owner is the window titled with the application title.
TEST_F(WineProgramScreenTest, TheFormIsTheApplicationWindowsAndHasNoTaskbarEntryOfItsOwn)
{
    const WindowId window = start(kProgramName);
    ASSERT_NE(window, 0u);
    EXPECT_THAT(window_manager->states(window), Contains("_NET_WM_STATE_SKIP_TASKBAR"));
    const WindowId owner = window_manager->transient_for(window);
    ASSERT_NE(owner, 0u);
    EXPECT_EQ(Xdo::WindowName(owner), kTitle);
}

}
}
