/*
 * Drives the frame player tick by tick and checks which numbered bitmap is shown, which number
 * comes next and what reaches the composite and the screen. Tests write their frame files first,
 * press the button to set the number to 1, then tick; a tick that loads its frame moves the number
 * on by one. A missing or unreadable file leaves the number where it is, so later ticks try the
 * same file again. Pixels are read from Image1 for the frame itself, from Image3 for the frame
 * over the background, and from the window for what the form shows through.
 */
#include "tests/app/PlayerFixture.h"

#include "app/EffectFiles.h"
#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "tests/support/AllocationProbe.h"
#include "timer/MMTimer.h"
#include "tools/bmp/BmpWriter.h"

#include <filesystem>

using namespace Graphics;

namespace {

const TColor Face = ColorToRGB(clBtnFace);

// A 128 x 80 frame in one colour with a fuchsia square at (x, x): frame n puts
// its square somewhere else, so each frame's see-through part differs.
std::vector<TColor> FramePixels(TColor colour, int square)
{
    std::vector<TColor> pixels(128 * 80, colour);
    // The square must end inside the 80 rows: with n * 5 as its start, frame 6 covers 30 to 39 in
    // both directions.
    for (int y = square; y < square + 10; ++y)
        for (int x = square; x < square + 10; ++x)
            pixels[std::size_t(y * 128 + x)] = clFuchsia;
    return pixels;
}

// Green and blue are never 0, so no frame can be mistaken for a black view. Numbers 1 to 9 give
// reds from 20 to 180, all different; from 13 on the red would wrap, 260 becoming 4.
TColor FrameColour(int number) { return RGB(std::uint8_t(number * 20), 100, 50); }

class Playback : public PlayerFixture {
protected:
    void SetUp() override
    {
        CreateMainForm();
        Form1->Show();
        // Borrowed from Image2, which the form owns, so the pointer is good only while the form
        // lives. Tests compare composite pixels outside the frame with it.
        background = Form1->Image2->Picture()->Bitmap();
    }

    void WriteNumbered(std::initializer_list<int> numbers)
    {
        // Writing a number again replaces its file, which lets a test repair a bad frame between
        // two ticks.
        for (int n : numbers)
            WriteFrame(n, 128, 80, FramePixels(FrameColour(n), n * 5));
    }

    // The frame now in Image1, by its colour; 0 when it is still black.
    int ShownFrame()
    {
        // The bottom-right corner lies outside the fuchsia square of frames 1 to 9, whose last one
        // ends at 54, so it holds the plain frame colour.
        TColor colour = Form1->Image1->Picture()->Bitmap()->Pixel(127, 79);
        for (int n = 1; n < 10; ++n)
            if (colour == FrameColour(n))
                return n;
        return 0;
    }

    TBitmap* background = nullptr;
};

}

TEST_F(Playback, FramesPlayOnePerTickThenRestAtTheFirstMissingOne)
{
    WriteNumbered({ 1, 2, 3, 4, 5 });
    Press();
    std::vector<int> shown;
    // Eight ticks for five files: the last three look for frame 6, find nothing and leave frame 5
    // in view.
    for (int tick = 0; tick < 8; ++tick) {
        Tick();
        shown.push_back(ShownFrame());
    }
    EXPECT_EQ(shown, (std::vector<int> { 1, 2, 3, 4, 5, 5, 5, 5 }));
    EXPECT_EQ(Form1->GetFrameNumber(), 6);
    // The timer keeps running while it waits, so the file written next is picked up by a tick
    // alone, without another press.
    EXPECT_TRUE(Form1->MMTimer1->Enabled());

    WriteNumbered({ 6 });
    Tick();
    EXPECT_EQ(ShownFrame(), 6);
    EXPECT_EQ(Form1->GetFrameNumber(), 7);
}

TEST_F(Playback, AGapStopsPlaybackAndAPressRestartsAtFrameOne)
{
    // Frame 3 is absent. Ticks 3 to 5 wait there and must not skip ahead to 4.
    WriteNumbered({ 1, 2, 4 });
    Press();
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    EXPECT_EQ(ShownFrame(), 2);
    EXPECT_EQ(Form1->GetFrameNumber(), 3);
    Press();
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    Tick();
    EXPECT_EQ(ShownFrame(), 1);
}

TEST_F(Playback, WithoutTheFolderTicksChangeNothing)
{
    std::filesystem::remove_all(EffectFolderPath());
    Press();
    // Counted after the press, so that any painting the press causes is not charged to the ticks.
    int repaints = Window().repaints();
    for (int tick = 0; tick < 3; ++tick)
        Tick();
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    EXPECT_EQ(Window().repaints(), repaints);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Playback, TheCompositeHoldsTheFrameCopiedOverTheBackground)
{
    // A frame smaller than the views: the background stays outside it.
    std::vector<TColor> small(40 * 20, clWhite);
    small[0] = clFuchsia;
    WriteFrame(1, 40, 20, small);
    Press();
    Tick();
    const TBitmap& composite = *Form1->Image3->Picture()->Bitmap();
    EXPECT_EQ(composite.Pixel(0, 0), clFuchsia); // the copy is plain: no background under the key
    EXPECT_EQ(composite.Pixel(39, 19), clWhite);
    // (40, 0) is the first column right of the 40 x 20 frame and (0, 20) the first row below it,
    // so an error of one pixel in the copied area shows up here.
    for (auto [x, y] : { std::pair { 40, 0 }, { 0, 20 }, { 127, 79 }, { 64, 40 } })
        EXPECT_EQ(composite.Pixel(x, y), background->Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(Form1->Image3->Picture()->Bitmap()->TransparentMode(), TTransparentMode::tmFixed);
    EXPECT_TRUE(Form1->Image1->Transparent());
    EXPECT_TRUE(Form1->Image3->Transparent());
}

// Frames of every size, stored either way up: the views show each one's
// top-left corner, Image1's bitmap reports the frame's own size and its
// bottom-left pixel as its key, and once a frame of each size has been shown
// a tick allocates nothing, however big the frame.
TEST_F(Playback, FramesOfAnySizeShowTheirCornerAndTicksAllocateNothing)
{
    struct Frame {
        int width;
        int height;
        bool topDown;
    };
    constexpr TColor kCorner = RGB(1, 254, 3);
    // The sizes cover larger than the 128 x 80 view, equal to it, smaller than it, and one column
    // too wide, with both row orders among them.
    const Frame frames[] = {{300, 200, false}, {1000, 700, true}, {128, 80, false}, {40, 20, true}, {129, 300, false}};
    const auto colour = [&](int n, const Frame& frame, int x, int y) {
        // Blue is a multiple of 40 everywhere else, so the key colour with its blue of 3 occurs at
        // the bottom-left pixel and nowhere else, even where x and y wrap past 255.
        return x == 0 && y == frame.height - 1 ? kCorner : RGB(std::uint8_t(x), std::uint8_t(y), std::uint8_t(n * 40));
    };
    const auto write = [&](int number, const Frame& frame) {
        // Frames 6 to 10 repeat the sizes and pixels of 1 to 5: number 6 gives n = 0, as number 1
        // does.
        const int n = (number - 1) % 5;
        std::vector<TColor> pixels;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                pixels.push_back(colour(n, frame, x, y));
        if (!frame.topDown)
            return WriteFrame(number, frame.width, frame.height, pixels);
        // A negative height marks a bitmap whose rows are stored top first. At 32 bits a pixel the
        // rows need no padding, so the pixels can follow one another directly, in the order blue,
        // green, red, unused byte.
        std::vector<std::uint8_t> file = Tools::BmpHeaders(
            {frame.width, -frame.height, 32, 0, 0, std::uint32_t(pixels.size() * 4)});
        for (TColor pixel : pixels)
            file.insert(file.end(), {GetBValue(pixel), GetGValue(pixel), GetRValue(pixel), 0});
        WriteFrameBytes(number, file);
    };
    // All ten files are written before the first tick, because writing one allocates and would
    // spoil the count taken over the last five.
    for (int number = 1; number <= 10; ++number)
        write(number, frames[(number - 1) % 5]);
    Press();
    for (int number = 1; number <= 5; ++number) {
        const Frame& frame = frames[number - 1];
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        Tick();
        const TBitmap& shown = *Form1->Image1->Picture()->Bitmap();
        EXPECT_EQ(shown.Width(), frame.width);
        EXPECT_EQ(shown.Height(), frame.height);
        const TBitmap& composite = *Form1->Image3->Picture()->Bitmap();
        for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 79}, {127, 79}, {39, 19}, {100, 60}}) {
            // For the 40 x 20 frame only (0, 0) and (39, 19) fall inside; the other four points
            // must still show the background.
            const bool inFrame = x < frame.width && y < frame.height;
            EXPECT_EQ(composite.Pixel(x, y), inFrame ? colour(number - 1, frame, x, y) : background->Pixel(x, y))
                << x << "," << y;
        }
    }
    EXPECT_TRUE(Boxes().empty());
    // The key a loaded frame would have in automatic mode: its bottom-left pixel.
    TBitmap& last = *Form1->Image1->Picture()->Bitmap();
    last.SetTransparentColor(clDefault);
    EXPECT_EQ(last.TransparentColor(), kCorner);
    // The event fired straight: listing the live events would allocate.
    const MmSystem::UINT event = service.live_events().at(0);
    // Counting starts here, after five ticks have let the player meet each size once. Anything
    // that allocates must stay out of the loop below.
    const Testing::AllocationProbe probe;
    for (int tick = 0; tick < 5; ++tick) {
        service.fire(event);
        Pump();
    }
    EXPECT_EQ(probe.Count(), 0u) << probe.Bytes() << " bytes";
    // Five ticks before the probe and five under it played ten frames, which proves the counted
    // ticks really loaded files.
    EXPECT_EQ(Form1->GetFrameNumber(), 11);
}

TEST_F(Playback, OnScreenBothViewsShowTheFormWhereverTheFrameIsFuchsia)
{
    WriteNumbered({ 1, 2 });
    Press();
    for (int n = 1; n <= 2; ++n) {
        Tick();
        const TBitmap& screen = Window().screen();
        const int square = n * 5;
        // The two views start at column 48, at rows 8 and 152. Frame 1's square covers 5 to 14, so
        // its corners are at columns 53 and 62, and column 63 is the first to show the frame's
        // colour again.
        for (int top : { 8, 152 }) {
            EXPECT_EQ(screen.Pixel(48 + square, top + square), Face) << "frame " << n;
            EXPECT_EQ(screen.Pixel(48 + square + 9, top + square + 9), Face);
            EXPECT_EQ(screen.Pixel(48 + square + 10, top + square), FrameColour(n));
            EXPECT_EQ(screen.Pixel(48 + 127, top + 79), FrameColour(n));
        }
    }
    // Frame 1's square is not see-through any more once frame 2 is shown.
    EXPECT_EQ(Window().screen().Pixel(48 + 5, 152 + 5), FrameColour(2));
}

TEST_F(Playback, AFrameThatIsNotABitmapIsReportedAndTriedAgainOnTheNextTick)
{
    WriteNumbered({ 1 });
    // Sixteen bytes are enough to fill the 14-byte file header, so the signature is what gets
    // refused, not the length.
    WriteFrameBytes(2, { 'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p', '!', '!', '!', '!' });
    Press();
    Tick();
    // The row is copied out, since the next tick works on the same picture and the old pixels are
    // needed for comparison.
    std::vector<TColor> composite(Form1->Image3->Picture()->Bitmap()->ScanLine(40).begin(),
        Form1->Image3->Picture()->Bitmap()->ScanLine(40).end());
    Tick();
    // Fatal on a mismatch, because the lines below index the first box.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "Frameplayer");
    EXPECT_EQ(Boxes()[0].text, "Bitmap image is not valid.");
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_EQ(ShownFrame(), 1);
    EXPECT_TRUE(std::ranges::equal(Form1->Image3->Picture()->Bitmap()->ScanLine(40), composite));

    // The number stayed at 2, so the same bad file is read and reported a second time. Once it is
    // replaced, the next tick shows it and the count of boxes stays at two.
    Tick();
    EXPECT_EQ(Boxes().size(), 2u);
    WriteNumbered({ 2 });
    Tick();
    EXPECT_EQ(ShownFrame(), 2);
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(Playback, LoaderFailuresCarryTheirExactMessages)
{
    // Four bytes end inside the file header and give a read error despite the right signature;
    // sixteen bytes fill the header but start with the wrong one.
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    } cases[] = {
        { { 'B', 'M', 0, 0 }, "Stream read error." },
        { { 'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, "Bitmap image is not valid." },
    };
    Press();
    for (auto& c : cases) {
        // Both cases can use frame 1 after a single press, as a failed load does not move the
        // number on.
        WriteFrameBytes(1, c.bytes);
        Tick();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().text, c.text);
    }
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
}

TEST_F(Playback, AnEmptyFileIsAnEmptyFrameAndPlaybackGoesOn)
{
    // Zero bytes count as a frame without a picture, unlike the four-byte file above: no box
    // appears and the number advances.
    WriteFrameBytes(1, {});
    WriteNumbered({ 2 });
    Press();
    Tick();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Form1->GetFrameNumber(), 2);
    EXPECT_TRUE(Form1->Image1->Picture()->Empty());
    // Nothing of the frame's own is drawn: the form shows in the frame view,
    // and the composite keeps the background.
    EXPECT_EQ(Window().screen().Pixel(48 + 64, 8 + 40), Face);
    EXPECT_EQ(Form1->Image3->Picture()->Bitmap()->Pixel(64, 40), background->Pixel(64, 40));
    Tick();
    EXPECT_EQ(ShownFrame(), 2);
}

TEST_F(Playback, ADirectoryNamedLikeAFrameIsNotAFrame)
{
    // The name matches but it is no regular file, so it is treated as a missing frame: the player
    // waits at 1 and reports nothing.
    std::filesystem::create_directory(FramePath(1));
    Press();
    Tick();
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    EXPECT_TRUE(Boxes().empty());
}
