#include "app/EffectFiles.h"
#include "tests/program/PlayerPictures.h"
#include "tests/program/ProgramScreenTestFixture.h"
#include "tests/program/TextStamp.h"
#include "tests/support/x11/Xdo.h"
#include "tests/support/x11/XvfbSession.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ScreenTest {
namespace {

using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// One X server for the whole test program, before the first test.
[[maybe_unused]] ::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(new XvfbSession);

class ProgramScreenTest : public ProgramScreenTestFixture {};

TEST_F(ProgramScreenTest, StartsWithTheStoredFormAtItsPlace)
{
    const WindowId window = start_shown();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(ButtonMismatch(grab_client()), "");

    // The client area lies inside whatever frame the system counts for the
    // window's style: Windows promises no border or caption size.
    const WindowGeometry geometry = window_manager->geometry(window);
    const std::optional<SystemPlace> place = system_place(window);
    ASSERT_TRUE(place.has_value()) << "the system does not say where the window is";
    EXPECT_EQ(place->left, kFormPlace.left);
    EXPECT_EQ(place->top, kFormPlace.top);
    EXPECT_EQ(geometry.left, place->client_left);
    EXPECT_EQ(geometry.top, place->client_top);
    EXPECT_EQ(geometry.width, kFormPlace.width);
    EXPECT_EQ(geometry.height, kFormPlace.height);
    EXPECT_EQ(Xdo::WindowName(window), "Form1");
}

// What a window manager shows for the program names it by its title.
TEST_F(ProgramScreenTest, TheHintsForTheWindowManagerCarryTheTitle)
{
    if (kUnderWine)
        GTEST_SKIP() << "under Wine the hints are Wine's own, made from the executable's name";
    const WindowId window = start(kProgramName);
    ASSERT_NE(window, 0u);
    EXPECT_THAT(window_manager->window_class(window), ElementsAre(kTitle, kTitle));
    EXPECT_EQ(window_manager->icon_name(window), kTitle);
}

// The form is sizeable: grown, it keeps its controls where they are and shows
// its colour in the new area.
TEST_F(ProgramScreenTest, GrownItKeepsTheControlsInPlaceAndShowsTheFormColourInTheNewArea)
{
    if (kUnderWine)
        GTEST_SKIP() << "Wine 10 takes a resize of its window only from a window manager: "
                        "WineProgramWindowManagerTest grows the Windows program";
    const WindowId window = start_shown();
    ASSERT_NE(window, 0u);
    grow_and_wait_for_the_form(window);
}

// The button has the focus from the start: Enter alone starts playback.
TEST_F(ProgramScreenTest, EnterRightAfterStartPlays)
{
    write_frame_file(1, FrameFile(1));
    const WindowId window = start(kProgramName);
    ASSERT_NE(window, 0u);
    press_key(window, "Return");
    wait_for_client("frame 1", [](const RgbImage& client) { return FrameMismatch(client, 1); });
}

TEST_F(ProgramScreenTest, PlaysInOrderRestsAtAGapAndRestartsOnAPress)
{
    const WindowId window = start_shown({1, 2, 3, 4, 5});
    ASSERT_NE(window, 0u);
    EXPECT_THAT(watch_frames(5, [&] { click_button(); }), ElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_THAT(frames_over_several_ticks(), ElementsAre(5));

    EXPECT_THAT(watch_frames(6, [&] { write_frame_file(6, FrameFile(6)); }), ElementsAre(5, 6));
    EXPECT_THAT(watch_frames(6, [&] { press_key(window, "space"); }), ElementsAre(6, 1, 2, 3, 4, 5, 6));
}

// A frame that is no bitmap is reported once, in a box named by the title,
// and tried again after the box: playback does not skip it.
TEST_F(ProgramScreenTest, ReportsABadFrameOnceAndTriesItAgain)
{
    write_frame_file(1, {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
    const WindowId window = start_shown({2});
    ASSERT_NE(window, 0u);
    press_key(window, "Return");

    const WindowId box = wait_for_error_box();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(Xdo::WindowName(box), kTitle);
    std::size_t most_boxes = 0;
    std::size_t most_windows = 0;
    for (const auto end = Clock::now() + kSeveralTicks; Clock::now() < end;) {
        most_boxes = std::max(most_boxes, Xdo::SearchName(kTitlePattern).size());
        most_windows = std::max(most_windows, window_manager->visible_windows().size());
        std::this_thread::sleep_for(kFramePollPause);
    }
    EXPECT_EQ(most_boxes, 1u) << "error boxes open at once";
    EXPECT_EQ(most_windows, 2u) << "windows on the screen at once";

    write_frame_file(1, FrameFile(1));
    std::vector<int> seen = watch_frames(2, [&] { press_key(box, "Return"); });
    EXPECT_TRUE(Xdo::SearchName(kTitlePattern).empty());
    // The views may be covered by the box, and then black, until the first tick after it.
    seen.erase(seen.begin(), std::find_if(seen.begin(), seen.end(), [](int shown) { return shown > 0; }));
    EXPECT_THAT(seen, ElementsAre(1, 2));
}

// The box's message carries the frame's path, and with it the folder's Hangul
// name: it is drawn with glyphs from a face that has them, not as the boxes
// a face without them draws.
TEST_F(ProgramScreenTest, DrawsTheFrameFoldersHangulNameInTheErrorBox)
{
    if (kUnderWine)
        GTEST_SKIP() << "the box is the system's under Wine, drawn in Wine's face, not the one this compares with";
    constexpr int kBoxTextSize = 12; // the pixel size of the box's text
    const TextStamp folder_name(std::string(EffectFolder), kBoxTextSize);
    const WindowId box = error_box_for_held_frame();
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(wait_until("the folder's name drawn in the box", [&] {
        const WindowGeometry where = window_manager->geometry(box);
        return folder_name.found_in(screen->grab(where.left, where.top, where.width, where.height));
    }));
}

enum class Closing { Idle, WhilePlaying };

void PrintTo(Closing closing, std::ostream* out)
{
    *out << (closing == Closing::Idle ? "Idle" : "WhilePlaying");
}

class ProgramClosingTest : public ProgramScreenTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(ProgramClosingTest, EndsWithCodeZeroWhenTheWindowCloses)
{
    const WindowId window = start_shown({1, 2, 3});
    ASSERT_NE(window, 0u);
    if (GetParam() == Closing::WhilePlaying) {
        click_button();
        ASSERT_TRUE(wait_for_client("frame 2", [](const RgbImage& client) { return FrameMismatch(client, 2); }));
    }
    window_manager->request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(States, ProgramClosingTest, ::testing::Values(Closing::Idle, Closing::WhilePlaying),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

}
}
