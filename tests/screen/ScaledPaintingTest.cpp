#include "platform/screen/ScaledPainting.h"
#include "tests/support/AllocationProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Graphics::TBitmap;
using Graphics::TColor;
using Screen::Bounds;
using Screen::DisplayScale;
using Screen::ScaledPainting;

// A different colour for every form pixel of a form up to 4096 wide, changed by `shade`.
TColor Pattern(int x, int y, int shade) { return Graphics::RGB(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x / 256 * 16 + shade)); }

// What a window does on a paint: the form paints the form pixels under the
// area, which are then enlarged; returns the screen area sent.
Bounds Paint(ScaledPainting& painting, const Bounds& screen_area, int shade)
{
    const Bounds area = painting.form_area(screen_area);
    TBitmap& form = painting.form();
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            form.SetPixel(x, y, Pattern(x, y, shade));
    return painting.enlarge(area);
}

// The screen shows each form pixel over the block its edges bound.
std::string ScreenMismatch(const ScaledPainting& painting, int shade)
{
    const TBitmap& screen = painting.screen();
    const DisplayScale& scale = painting.scale();
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.Pixel(x, y) != Pattern(scale.to_form(x), scale.to_form(y), shade))
                return "screen pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

class ScaledPaintingTest : public testing::TestWithParam<int> {};

TEST_P(ScaledPaintingTest, ShowsEveryFormPixelAsItsWholeBlock)
{
    const DisplayScale scale(GetParam(), 96);
    ScaledPainting painting(scale);
    const int width = scale.to_screen(423), height = scale.to_screen(293);
    ASSERT_TRUE(painting.resize(width, height));
    // Below a scale of one the last pixels of the form have empty blocks.
    if (GetParam() >= 96) {
        EXPECT_EQ(painting.form().Width(), 423);
        EXPECT_EQ(painting.form().Height(), 293);
    }
    EXPECT_EQ(Paint(painting, {0, 0, width, height}, 1), (Bounds{0, 0, width, height}));
    EXPECT_EQ(ScreenMismatch(painting, 1), "");
}

// A part of the window repainted, its edges inside blocks, comes out as a
// whole repaint would: only the blocks it touches change, whole.
TEST_P(ScaledPaintingTest, APartRepaintedMatchesAWholeRepaint)
{
    const DisplayScale scale(GetParam(), 96);
    ScaledPainting painting(scale);
    const int width = scale.to_screen(200), height = scale.to_screen(120);
    painting.resize(width, height);
    Paint(painting, {0, 0, width, height}, 1);
    const Bounds asked{scale.to_screen(48) + 1, scale.to_screen(8) + 1, scale.to_screen(80) - 1, 3};
    const Bounds sent = Paint(painting, asked, 2);
    EXPECT_EQ(sent, scale.to_screen(scale.to_form(asked)));
    EXPECT_EQ(Screen::Intersection(sent, asked), asked);
    const TBitmap& screen = painting.screen();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool repainted = sent.left <= x && x < sent.left + sent.width && sent.top <= y && y < sent.top + sent.height;
            ASSERT_EQ(screen.Pixel(x, y), Pattern(scale.to_form(x), scale.to_form(y), repainted ? 2 : 1)) << x << "," << y;
        }
}

// Once sized, a paint grows nothing: it runs on every tick.
TEST_P(ScaledPaintingTest, RepaintingAtTheSameSizeAllocatesNothing)
{
    const DisplayScale scale(GetParam(), 96);
    ScaledPainting painting(scale);
    painting.resize(scale.to_screen(423), scale.to_screen(293));
    Paint(painting, {0, 0, scale.to_screen(423), scale.to_screen(293)}, 1);
    const Testing::AllocationProbe probe;
    for (int shade = 0; shade < 4; ++shade) {
        EXPECT_FALSE(painting.resize(scale.to_screen(423), scale.to_screen(293)));
        Paint(painting, scale.to_screen(Bounds{48, 8, 128, 224}), shade);
    }
    EXPECT_EQ(probe.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ScaledPaintingTest, testing::Values(96, 120, 144, 192, 72),
                         [](const auto& info) { return std::to_string(info.param); });

// At 96 pixels per inch the form paints the screen's own bitmap: nothing is
// copied, so the picture is the form's, pixel for pixel.
TEST(ScaledPainting, AtAScaleOfOneTheFormPaintsTheScreenItself)
{
    ScaledPainting painting;
    painting.resize(40, 30);
    EXPECT_EQ(&painting.form(), &painting.screen());
    EXPECT_EQ(painting.form_area({-5, 3, 100, 4}), (Bounds{0, 3, 40, 4}));
}

TEST(ScaledPainting, ANewScaleOrSizeAsksForEverythingAgain)
{
    ScaledPainting painting;
    EXPECT_TRUE(painting.resize(40, 30));
    EXPECT_FALSE(painting.resize(40, 30));
    painting.set_scale({192, 96});
    EXPECT_TRUE(painting.resize(80, 60));
    EXPECT_EQ(painting.form().Width(), 40);
    EXPECT_FALSE(painting.resize(80, 60));
    EXPECT_TRUE(painting.resize(81, 60));
    EXPECT_EQ(painting.form().Width(), 41);
}

}
