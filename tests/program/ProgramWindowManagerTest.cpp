#include "tests/program/PlayerPictures.h"
#include "tests/program/ProgramScreenTestFixture.h"
#include "tests/support/linux/BusyProcesses.h"
#include "tests/support/x11/WindowManagerSession.h"
#include "tests/support/x11/WindowManagerView.h"
#include "tests/support/x11/Xdo.h"
#include "tests/support/x11/XvfbSession.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace ScreenTest {
namespace {

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// One X server with a real window manager on it for the whole test program,
// before the first test. Nothing here hands the focus over by hand.
[[maybe_unused]] ::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(new XvfbSession);
[[maybe_unused]] ::testing::Environment* const kWindowManager =
    ::testing::AddGlobalTestEnvironment(new WindowManagerSession);

// The error box's stop sign, in its client area: a red disc.
constexpr int kSignX = 32;
constexpr int kSignY = 19;
constexpr Rgb kSignRed{200, 30, 30};

class ProgramWindowManagerTest : public ProgramScreenTestFixture {
protected:
    // The window manager's own windows stay; it manages none.
    bool screen_empty() const override { return view.stacking().empty(); }

    // The window manager has made the window the active one and given it the
    // keyboard focus.
    bool wait_until_active(WindowId window, const std::string& what)
    {
        return wait_until(what, [&] { return view.active_window() == window && view.has_keyboard_focus(window); });
    }

    // The window with its frame, once the window manager has framed it.
    std::optional<WindowGeometry> outer_place(WindowId window) const
    {
        const std::optional<FrameExtents> extents = view.frame_extents(window);
        if (!extents)
            return std::nullopt;
        const WindowGeometry client = window_manager->geometry(window);
        return WindowGeometry{client.left - extents->left, client.top - extents->top,
                              client.width + extents->left + extents->right,
                              client.height + extents->top + extents->bottom};
    }

    // What a stack of windows hides: the box's stop sign shows at its place.
    bool box_on_top_of(WindowId box, WindowId owner) const
    {
        const std::vector<WindowId> stack = view.stacking();
        const auto box_at = std::find(stack.begin(), stack.end(), box);
        const auto owner_at = std::find(stack.begin(), stack.end(), owner);
        const WindowGeometry client = window_manager->geometry(box);
        return box_at != stack.end() && owner_at < box_at &&
               screen->grab(client.left + kSignX, client.top + kSignY, 1, 1).at(0, 0) == kSignRed;
    }

    // A point of Button1 that the box and its frame leave uncovered.
    std::pair<int, int> uncovered_button_point(WindowId box) const
    {
        const WindowGeometry client = client_area();
        const int x = client.left + kButton.left + kButton.width - 4;
        const int y = client.top + kButton.top + kButton.height / 2;
        const std::optional<WindowGeometry> covered = outer_place(box);
        const bool inside = covered && x >= covered->left && x < covered->left + covered->width &&
                            y >= covered->top && y < covered->top + covered->height;
        EXPECT_FALSE(inside) << "the box covers the button";
        return {x, y};
    }

    WindowManagerView view;
};

TEST_F(ProgramWindowManagerTest, FramesTheWindowAtTheFormsPlaceWithItsCaptionAndTitle)
{
    const WindowId window = start_shown();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_until("the window framed", [&] { return outer_place(window).has_value(); }));

    const WindowGeometry outer = *outer_place(window);
    EXPECT_EQ(outer.left, kFormPlace.left);
    EXPECT_EQ(outer.top, kFormPlace.top);
    const WindowGeometry client = client_area();
    EXPECT_EQ(client.width, kFormPlace.width);
    EXPECT_EQ(client.height, kFormPlace.height);
    EXPECT_GT(view.frame_extents(window)->top, 0) << "no title bar";
    EXPECT_EQ(view.visible_name(window), "Form1");
    EXPECT_EQ(view.visible_icon_name(window), kTitle);
    EXPECT_THAT(window_manager->window_class(window), ElementsAre(kTitle, kTitle));
    EXPECT_EQ(ButtonMismatch(grab_client()), "");
}

// Maximised, the form fills the screen but for the frame; its controls stay
// where they are and the rest shows its colour.
TEST_F(ProgramWindowManagerTest, MaximisedItKeepsTheControlsInPlace)
{
    const WindowId window = start_shown();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_until("the window framed", [&] { return outer_place(window).has_value(); }));
    view.request_maximise(window);
    wait_for_client("the maximised form", [&](const RgbImage& client) -> std::string {
        if (client.width < XvfbSession::kScreenWidth * 9 / 10 || client.height < XvfbSession::kScreenHeight * 8 / 10)
            return "a client area of " + std::to_string(client.width) + " x " + std::to_string(client.height);
        return StartMismatch(client);
    });
}

TEST_F(ProgramWindowManagerTest, HasTheFocusFromTheStartSoEnterPlays)
{
    write_frame_file(1, FrameFile(1));
    const WindowId window = start(kProgramName);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_until_active(window, "the main window active with the keyboard focus"));
    Xdo::Key("Return");
    wait_for_client("frame 1", [](const RgbImage& shown) { return FrameMismatch(shown, 1); });
}

// The box belongs to the main window and is modal: a click on Button1 while
// it is open neither reaches the button (which would rewind to frame 1) nor
// brings the main window up over the box.
TEST_F(ProgramWindowManagerTest, WhileAnErrorBoxIsOpenAClickOnTheButtonDoesNothing)
{
    const WindowId window = start_shown({1, 2});
    ASSERT_NE(window, 0u);
    write_frame_file(3, kNotABitmap);
    ASSERT_TRUE(wait_until_active(window, "the main window active"));
    Xdo::Key("Return");
    const WindowId box = wait_for_error_box();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(window_manager->transient_for(box), window);
    EXPECT_THAT(window_manager->states(box), Contains("_NET_WM_STATE_MODAL"));
    ASSERT_TRUE(wait_until_active(box, "the error box active with the keyboard focus"));
    ASSERT_TRUE(wait_until("the box drawn on top", [&] { return box_on_top_of(box, window); }));

    const auto [x, y] = uncovered_button_point(box);
    Xdo::Click(x, y);
    for (const auto end = Clock::now() + kSeveralTicks; Clock::now() < end;) {
        ASSERT_TRUE(box_on_top_of(box, window)) << "the screen is in " << save_screen("box covered");
        ASSERT_TRUE(view.has_keyboard_focus(box)) << "the box lost the keyboard focus";
        std::this_thread::sleep_for(kFramePollPause);
    }

    write_frame_file(3, FrameFile(3));
    std::vector<int> seen = watch_frames(3, [] { Xdo::Key("Return"); });
    // Where the box was, the views show nothing whole until they are repainted.
    std::erase(seen, -1);
    EXPECT_THAT(seen, AnyOf(ElementsAre(3), ElementsAre(2, 3)));
}

TEST_F(ProgramWindowManagerTest, AfterAnErrorBoxTheMainWindowIsActiveAgainAndEnterPresses)
{
    const WindowId window = start_shown({1});
    ASSERT_NE(window, 0u);
    write_frame_file(2, kNotABitmap);
    ASSERT_TRUE(wait_until_active(window, "the main window active"));
    Xdo::Key("Return");
    const WindowId box = wait_for_error_box();
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(wait_until_active(box, "the error box active"));

    write_frame_file(2, FrameFile(2));
    Xdo::Key("Return");
    ASSERT_TRUE(wait_until("the box gone", [] { return Xdo::SearchName(kTitlePattern).empty(); }));
    ASSERT_TRUE(wait_until_active(window, "the main window active again"));
    ASSERT_TRUE(wait_for_client("frame 2", [](const RgbImage& shown) { return FrameMismatch(shown, 2); }));
    EXPECT_THAT(watch_frames(2, [] { Xdo::Key("Return"); }), ElementsAre(2, 1, 2));
}

// However busy the machine, each Enter after a box closes goes to the button
// that had the focus before it, as soon as the window manager has made the
// form active again.
TEST_F(ProgramWindowManagerTest, OnABusyMachineEnterPressesTheButtonAfterEveryErrorBox)
{
    const Testing::BusyProcesses busy(6);
    ASSERT_TRUE(busy.running());
    const WindowId window = start_shown({1});
    ASSERT_NE(window, 0u);
    write_frame_file(2, kNotABitmap);
    play_through_error_boxes(window, 20, [&](WindowId active) {
        return wait_until_active(active, active == window ? "the main window active" : "the error box active");
    });
}

}
}
