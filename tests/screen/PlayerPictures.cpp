/*
 * Makes the player's test frames and checks screen grabs against them. FrameFile() and the
 * expected picture share FrameColour() and InSquare(), so both follow one pattern. The checks
 * return a description of the first difference, or an empty string when there is none, which lets
 * a caller wait on them and print the reason.
 */
#include "tests/screen/PlayerPictures.h"

#include "tools/bmp/BmpWriter.h"

#include <gtest/gtest.h>

namespace ScreenTest {

namespace {

std::string Describe(const std::string& where, int x, int y, Rgb seen, const std::string& wanted)
{
    return where + " (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ::testing::PrintToString(seen) +
           ", not " + wanted;
}

constexpr int kSquareSide = 16;

// The number must be 1 to kFrameCount; frame 0 has no colour here and is handled before the call.
Rgb FrameColour(int number)
{
    constexpr Rgb colours[kFrameCount] = {{200, 40, 40},  {40, 160, 60},  {40, 80, 200},
                                          {230, 140, 20}, {20, 170, 170}, {120, 60, 160}};
    return colours[number - 1];
}

bool InSquare(int number, int x, int y)
{
    // Each frame moves the square 16 right and 9 down: frame 1 has it at (8, 6), frame 6 at (88,
    // 51), where it ends at (104, 67), still inside the 128 by 80 view.
    const Area square{8 + 16 * (number - 1), 6 + 9 * (number - 1), kSquareSide, kSquareSide};
    return square.contains(x, y);
}

// What a view shows of frame n: the form wherever the frame is fuchsia. Frame
// 0 is the black the views start with.
Rgb OnScreen(int number, int x, int y, Rgb form)
{
    if (number == 0)
        return kBlack;
    return InSquare(number, x, y) ? form : FrameColour(number);
}

// The first pixel of the view that is not frame n; empty when it shows it.
std::string ViewMismatch(const RgbImage& client, const std::string& name, const Area& view, int number, Rgb form)
{
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            const Rgb seen = client.at(view.left + x, view.top + y);
            const Rgb wanted = OnScreen(number, x, y, form);
            if (seen != wanted)
                return Describe(name, x, y, seen, ::testing::PrintToString(wanted));
        }
    }
    return {};
}

}

std::vector<std::uint8_t> FrameFile(int number)
{
    std::vector<Graphics::TColor> pixels;
    for (int y = 0; y < kImage1.height; ++y) {
        for (int x = 0; x < kImage1.width; ++x) {
            // Fuchsia stands for see-through: the file holds it, while OnScreen() expects the
            // form's colour at the same pixels.
            const Rgb colour = InSquare(number, x, y) ? kFuchsia : FrameColour(number);
            pixels.push_back(Graphics::RGB(colour.red, colour.green, colour.blue));
        }
    }
    return Tools::EncodeBmp24(kImage1.width, kImage1.height, pixels);
}

std::string FrameMismatch(const RgbImage& client, int number, Rgb form)
{
    const std::string image1 = ViewMismatch(client, "Image1", kImage1, number, form);
    // Image3 is looked at only once Image1 matches, so the text names one view at a time.
    return image1.empty() ? ViewMismatch(client, "Image3", kImage3, number, form) : image1;
}

int ShownFrame(const RgbImage& client)
{
    // Both views must show the same number; a grab taken between their repaints matches none and
    // gives -1.
    for (int number = 0; number <= kFrameCount; ++number) {
        if (FrameMismatch(client, number).empty())
            return number;
    }
    return -1;
}

std::string StartMismatch(const RgbImage& client, Rgb form)
{
    int yellow = 0;
    int black = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            const Rgb seen = client.at(x, y);
            if (kImage1.contains(x, y) || kImage3.contains(x, y)) {
                if (seen != kBlack)
                    return Describe("a black view at", x, y, seen, "black");
            } else if (kImage2.contains(x, y)) {
                // Counted because a wholly black or wholly yellow Image2 would pass the pixel
                // check below.
                yellow += seen == kYellow ? 1 : 0;
                black += seen == kBlack ? 1 : 0;
                if (seen != kYellow && seen != kBlack)
                    return Describe("Image2 at", x, y, seen, "black or yellow");
            } else if (!kButton.contains(x, y) && seen != form) {
                // Button pixels are left out here; ButtonMismatch() looks at its border.
                return Describe("the form at", x, y, seen, ::testing::PrintToString(form));
            }
        }
    }
    if (yellow == 0 || black == 0)
        return "Image2 lacks its yellow lettering or its black";
    return {};
}

std::string ButtonMismatch(const RgbImage& client)
{
    // Walks `length` pixels from (x0, y0) by (dx, dy); one pixel unlike the form colour is enough,
    // so a border with gaps or of any style passes.
    const auto edge_drawn = [&](int x0, int y0, int dx, int dy, int length) {
        for (int i = 0; i < length; ++i) {
            if (client.at(x0 + i * dx, y0 + i * dy) != kFormColour)
                return true;
        }
        return false;
    };
    // The last column and row inside the button, 362 and 200; without the -1 the walk would run
    // over the form beside it.
    const int right = kButton.left + kButton.width - 1;
    const int bottom = kButton.top + kButton.height - 1;
    if (!edge_drawn(kButton.left, kButton.top, 1, 0, kButton.width) ||
        !edge_drawn(kButton.left, bottom, 1, 0, kButton.width) ||
        !edge_drawn(kButton.left, kButton.top, 0, 1, kButton.height) ||
        !edge_drawn(right, kButton.top, 0, 1, kButton.height))
        return "an edge of the button is missing";
    return {};
}


}
