/*
 * Builds the expected pictures of the player's window and compares grabbed client areas with them,
 * pixel by pixel. FrameFile encodes the same colours and square positions that OnScreen later
 * expects, so the files played and the pictures checked cannot drift apart. The comparisons first
 * turn form places into screen places through ScreenScale. They answer with a text describing the
 * mismatch found, empty when there is none, which lets a test both wait on the result and print
 * it.
 */
#include "tests/program/PlayerPictures.h"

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

Rgb FrameColour(int number)
{
    // Valid for numbers 1 to kFrameCount only. The colours differ from each other and from the
    // form, black and fuchsia, so one frame cannot pass for another.
    constexpr Rgb colours[kFrameCount] = {{200, 40, 40},  {40, 160, 60},  {40, 80, 200},
                                          {230, 140, 20}, {20, 170, 170}, {120, 60, 160}};
    return colours[number - 1];
}

bool InSquare(int number, int x, int y)
{
    // Each step moves the square by its full width, so no two frames share a square column. Frame
    // 6 has it at (88, 51), ending at (104, 67), still inside the 128 x 80 view.
    const Area square{8 + 16 * (number - 1), 6 + 9 * (number - 1), kSquareSide, kSquareSide};
    return square.contains(x, y);
}

// What a view shows of frame n: the form wherever the frame is fuchsia. Frame
// 0 is the black the views start with.
Rgb OnScreen(int number, int x, int y, Rgb form)
{
    // Answered before FrameColour, which would index the table at -1 for frame 0.
    if (number == 0)
        return kBlack;
    return InSquare(number, x, y) ? form : FrameColour(number);
}

// The first pixel of the view that is not frame n; empty when it shows it.
std::string ViewMismatch(const RgbImage& client, const std::string& name, const Area& view, int number, Rgb form,
                         const ScreenScale& scale)
{
    const Area shown = scale.area(view);
    for (int y = shown.top; y < shown.top + shown.height; ++y) {
        for (int x = shown.left; x < shown.left + shown.width; ++x) {
            const Rgb seen = client.at(x, y);
            // The view's offset is in form pixels, so it comes off after the conversion: at 144
            // dpi, screen x 74 is form pixel 49, column 1 of Image1.
            const Rgb wanted = OnScreen(number, scale.form_pixel(x) - view.left, scale.form_pixel(y) - view.top, form);
            if (seen != wanted)
                return Describe(name, x - shown.left, y - shown.top, seen, ::testing::PrintToString(wanted));
        }
    }
    return {};
}

}

Area ScreenScale::area(const Area& form) const
{
    const int left = edge(form.left);
    const int top = edge(form.top);
    // The size is the distance between rounded edges, not a rounded size: at 144 dpi the button
    // runs from 432 to 545, 113 wide, and areas that touch on the form still touch.
    return {left, top, edge(form.left + form.width) - left, edge(form.top + form.height) - top};
}

int ScreenScale::form_pixel(int screen) const
{
    // A first estimate, which the loops settle against the rounded edges. At 120 dpi, screen pixel
    // 1 gives 0, but edge(1) is 1, so the answer is 1.
    int form = screen * 96 / dpi;
    while (edge(form) > screen)
        --form;
    while (edge(form + 1) <= screen)
        ++form;
    return form;
}

std::vector<std::uint8_t> FrameFile(int number)
{
    std::vector<Graphics::TColor> pixels;
    for (int y = 0; y < kImage1.height; ++y) {
        for (int x = 0; x < kImage1.width; ++x) {
            const Rgb colour = InSquare(number, x, y) ? kFuchsia : FrameColour(number);
            pixels.push_back(Graphics::RGB(colour.red, colour.green, colour.blue));
        }
    }
    return Tools::EncodeBmp24(kImage1.width, kImage1.height, pixels);
}

std::string FrameMismatch(const RgbImage& client, int number, Rgb form, const ScreenScale& scale)
{
    const std::string image1 = ViewMismatch(client, "Image1", kImage1, number, form, scale);
    // Image3 is compared only once Image1 matches.
    return image1.empty() ? ViewMismatch(client, "Image3", kImage3, number, form, scale) : image1;
}

int ShownFrame(const RgbImage& client, const ScreenScale& scale)
{
    for (int number = 0; number <= kFrameCount; ++number) {
        // Both views must match the same number, so a grab that catches them on different frames
        // ends in -1.
        if (FrameMismatch(client, number, kFormColour, scale).empty())
            return number;
    }
    return -1;
}

std::string StartMismatch(const RgbImage& client, Rgb form, const ScreenScale& scale)
{
    const Area image1 = scale.area(kImage1);
    const Area image2 = scale.area(kImage2);
    const Area image3 = scale.area(kImage3);
    const Area button = scale.area(kButton);
    int yellow = 0;
    int black = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            const Rgb seen = client.at(x, y);
            if (image1.contains(x, y) || image3.contains(x, y)) {
                if (seen != kBlack)
                    return Describe("a black view at", x, y, seen, "black");
            } else if (image2.contains(x, y)) {
                yellow += seen == kYellow ? 1 : 0;
                black += seen == kBlack ? 1 : 0;
                if (seen != kYellow && seen != kBlack)
                    return Describe("Image2 at", x, y, seen, "black or yellow");
            } else if (!button.contains(x, y) && seen != form) {
                return Describe("the form at", x, y, seen, ::testing::PrintToString(form));
            }
        }
    }
    // Without this, an Image2 all in one of the two colours would pass.
    if (yellow == 0 || black == 0)
        return "Image2 lacks its yellow lettering or its black";
    return {};
}

std::string ButtonMismatch(const RgbImage& client, const ScreenScale& scale)
{
    const Area button = scale.area(kButton);
    const auto edge_drawn = [&](int x0, int y0, int dx, int dy, int length) {
        for (int i = 0; i < length; ++i) {
            // One pixel that differs from the form colour is enough for an edge to count as drawn.
            if (client.at(x0 + i * dx, y0 + i * dy) != kFormColour)
                return true;
        }
        return false;
    };
    // The last column and row inside the button, 362 and 200 at 96 dpi.
    const int right = button.left + button.width - 1;
    const int bottom = button.top + button.height - 1;
    if (!edge_drawn(button.left, button.top, 1, 0, button.width) ||
        !edge_drawn(button.left, bottom, 1, 0, button.width) ||
        !edge_drawn(button.left, button.top, 0, 1, button.height) ||
        !edge_drawn(right, button.top, 0, 1, button.height))
        return "an edge of the button is missing";
    return {};
}


}
