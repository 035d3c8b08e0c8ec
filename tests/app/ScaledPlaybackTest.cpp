#include "tests/app/PlayerFixture.h"

#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "tests/support/AllocationProbe.h"

using namespace Graphics;

namespace {

const TColor Face = ColorToRGB(clBtnFace);
constexpr TColor Colour = RGB(30, 140, 90);

// A frame with one fuchsia pixel at (x, x) for each x of `keyed`.
std::vector<TColor> Frame(std::initializer_list<int> keyed)
{
    std::vector<TColor> pixels(128 * 80, Colour);
    for (int x : keyed)
        pixels[std::size_t(x * 128 + x)] = clFuchsia;
    return pixels;
}

// The player on a screen of 192 pixels per inch: the program's own sizes are
// those of its description, the window shows them twice as large.
class ScaledPlayback : public PlayerFixture {
protected:
    void SetUp() override
    {
        app.screen().set_pixels_per_inch(192);
        CreateMainForm();
        Form1->Show();
    }
};

}

TEST_F(ScaledPlayback, TheProgramKeepsItsSizesAndTheScreenShowsThemTwiceAsLarge)
{
    EXPECT_EQ(Form1->Image1->Width(), 128);
    EXPECT_EQ(Form1->ClientWidth(), 423);
    EXPECT_EQ(Window().screen().Width(), 846);
    EXPECT_EQ(Window().screen().Height(), 586);

    WriteFrame(1, 128, 80, Frame({3, 70}));
    Press();
    Tick();
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Width(), 128);
    const TBitmap& screen = Window().screen();
    for (int top : {8, 152}) {
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool keyed = x / 2 == y / 2 && (x / 2 == 3 || x / 2 == 70);
                ASSERT_EQ(screen.Pixel(96 + x, 2 * top + y), keyed ? Face : Colour) << top << ": " << x << "," << y;
            }
        EXPECT_EQ(screen.Pixel(95, 2 * top), Face);
        EXPECT_EQ(screen.Pixel(96 + 256, 2 * top), Face);
    }
}

// The enlarged picture is kept from tick to tick: a tick at 192 pixels per
// inch allocates no more than one at 96 does, which is nothing.
TEST_F(ScaledPlayback, ATickAllocatesNothing)
{
    for (int n = 1; n <= 4; ++n)
        WriteFrame(n, 128, 80, Frame({n}));
    Press();
    Tick();
    Tick();
    // The event fired straight: listing the live events would allocate.
    const MmSystem::UINT event = service.live_events().at(0);
    const Testing::AllocationProbe probe;
    for (int tick = 0; tick < 2; ++tick) {
        service.fire(event);
        Pump();
    }
    EXPECT_EQ(probe.Count(), 0u) << probe.Bytes() << " bytes";
    EXPECT_EQ(Form1->GetFrameNumber(), 5);
}
