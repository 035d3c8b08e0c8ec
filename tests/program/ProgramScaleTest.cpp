#include "tests/program/PlayerPictures.h"
#include "tests/program/ProgramScreenTestFixture.h"
#include "tests/program/TextStamp.h"
#include "tests/support/x11/Xdo.h"
#include "tests/support/x11/XvfbSession.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ScreenTest {
namespace {

using ::testing::ElementsAre;

// One X server for the whole test program, before the first test, as large
// as a screen that desktops run at 200 %: the window fits where the form puts it.
[[maybe_unused]] ::testing::Environment* const kServer =
    ::testing::AddGlobalTestEnvironment(new XvfbSession(2560, 1440));

// The stored form at a desktop's scale: its client area and Button1's place.
struct Scale {
    int dpi;
    int width;
    int height;
    int button_left;
    int button_top;
};

void PrintTo(const Scale& scale, std::ostream* out)
{
    *out << scale.dpi << "dpi";
}

// The player started on a screen set to the case's pixels per inch; the
// fixture's waits then expect the form at that scale.
class ProgramScaleTest : public ProgramScreenTestFixture, public ::testing::WithParamInterface<Scale> {
protected:
    void SetUp() override
    {
        ProgramScreenTestFixture::SetUp();
        set_screen_dpi(GetParam().dpi);
    }
    // Wine's registry outlives the test program: the next one finds 96 again.
    void TearDown() override
    {
        if (kUnderWine)
            set_screen_dpi(96);
        ProgramScreenTestFixture::TearDown();
    }
};

// Within a pixel, as each edge rounds on its own.
MATCHER_P(Near, wanted, "")
{
    return std::abs(arg - wanted) <= 1;
}

TEST_P(ProgramScaleTest, ShowsTheWholeFormInProportionAtTheScreensScale)
{
    const WindowId window = start_shown();
    ASSERT_NE(window, 0u);
    const WindowGeometry client = client_area();
    EXPECT_THAT(client.width, Near(GetParam().width));
    EXPECT_THAT(client.height, Near(GetParam().height));
    if (!kUnderWine) {
        EXPECT_EQ(client.left, scale.edge(255));
        EXPECT_EQ(client.top, scale.edge(114));
    }
    const Area button = scale.area(kButton);
    EXPECT_EQ(button.left, GetParam().button_left);
    EXPECT_EQ(button.top, GetParam().button_top);
    EXPECT_EQ(ButtonMismatch(grab_client(), scale), "");
}

// Frame pixels become blocks (at 200 % exactly 2 x 2), the form showing
// through wherever the frame is fuchsia; Enter, a click and Space all restart.
TEST_P(ProgramScaleTest, PlaysFramesAsBlocksAndRestartsOnEnterAClickAndSpace)
{
    const WindowId window = start_shown({1, 2, 3});
    ASSERT_NE(window, 0u);
    EXPECT_THAT(watch_frames(3, [&] { press_key(window, "Return"); }), ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(watch_frames(3, [&] { click_button(); }), ElementsAre(3, 1, 2, 3));
    EXPECT_THAT(watch_frames(3, [&] { press_key(window, "space"); }), ElementsAre(3, 1, 2, 3));
}

// The height of the ink of Button1's caption, read from the middle of the
// button's face, clear of its edges.
int CaptionHeight(const ScreenGrab& screen, const WindowGeometry& client, const ScreenScale& scale)
{
    const Area button = scale.area(kButton);
    const int inset = scale.edge(5);
    const RgbImage face = screen.grab(client.left + button.left + button.width / 4, client.top + button.top + inset,
                                      button.width / 2, button.height - 2 * inset);
    return FirstInkBandHeight(face, 0);
}

// The caption is drawn at the scaled size: as tall as at 96 dpi times the
// scale, give or take the rounding of another face's outline.
TEST_P(ProgramScaleTest, DrawsTheButtonsCaptionAtTheScaledHeight)
{
    // Under Wine the button is a window of its own, which may draw its
    // caption after the form is shown.
    const auto caption_drawn = [&](int& height, int least) {
        return wait_until("the button's caption",
                          [&] { return (height = CaptionHeight(*screen, client_area(), scale)) > least; });
    };
    set_screen_dpi(96);
    ASSERT_NE(start_shown(), 0u);
    int at_96 = 0;
    ASSERT_TRUE(caption_drawn(at_96, 4)) << "the caption is " << at_96 << " pixels tall at 96 dpi";
    stop();
    ASSERT_TRUE(wait_until("an empty screen", [&] { return screen_empty(); }));
    std::filesystem::remove(folder.path() / kProgramName);

    set_screen_dpi(GetParam().dpi);
    ASSERT_NE(start_shown(), 0u);
    int scaled = 0;
    ASSERT_TRUE(caption_drawn(scaled, 0));
    const double wanted = at_96 * GetParam().dpi / 96.0;
    EXPECT_LE(std::abs(scaled - wanted), 2.0) << "the caption is " << scaled << " pixels tall, " << at_96
                                                << " at 96 dpi";
}

// The box's text is drawn at the scaled size: its first line, the message
// with the frame's path, is as tall as Xft draws that text at that size.
TEST_P(ProgramScaleTest, DrawsTheErrorBoxsTextAtTheScaledSize)
{
    if (kUnderWine)
        GTEST_SKIP() << "the box is the system's under Wine, which scales it itself, in Wine's face";
    const TextStamp message("Cannot open file " + frame_path(1).string() + ".", scale.edge(12));
    const WindowId box = error_box_for_held_frame();
    ASSERT_NE(box, 0u);
    // Right of the stop sign, whose edge is 48 pixels in at 96 dpi.
    int height = 0;
    EXPECT_TRUE(wait_until("the box's text at its scaled height", [&] {
        const WindowGeometry where = window_manager->geometry(box);
        height = FirstInkBandHeight(screen->grab(where.left, where.top, where.width, where.height), scale.edge(48));
        return std::abs(height - message.height()) <= 1;
    })) << "the first line is " << height << " pixels tall, not " << message.height();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ProgramScaleTest,
                         ::testing::Values(Scale{144, 635, 440, 432, 264}, Scale{192, 846, 586, 576, 352}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

}
}
