#pragma once

#include "tests/support/x11/ScreenGrab.h"

#include <cstdint>
#include <string>
#include <vector>

// What the player's window should show, pixel for pixel: the stored form
// before the first press, and the test frames in both views.
namespace ScreenTest {

// The form's colour, the system's button face in the classic scheme.
constexpr Rgb kFormColour{240, 240, 240};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kFuchsia{255, 0, 255};

// A rectangle in client coordinates.
struct Area {
    int left;
    int top;
    int width;
    int height;
    bool contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

// How the window shows the form's 96-dpi places on a screen of `dpi` pixels
// per inch: every edge rounded half up to a whole pixel, each form pixel a
// block between its edges.
struct ScreenScale {
    int dpi = 96;
    // Where an edge of the form lies on the screen (both not negative).
    int edge(int form) const { return (2 * form * dpi + 96) / 192; }
    Area area(const Area& form) const;
    // The form pixel whose block holds screen pixel `screen`.
    int form_pixel(int screen) const;
};

constexpr Area kImage1{48, 8, 128, 80};
constexpr Area kImage3{48, 152, 128, 80};
constexpr Area kImage2{200, 8, 128, 80};
constexpr Area kButton{288, 176, 75, 25};

// Frame n (from 1): one colour with a fuchsia square that sits somewhere else
// in every frame, so a shifted or flipped frame shows.
constexpr int kFrameCount = 6;

// The BMP file of test frame n.
std::vector<std::uint8_t> FrameFile(int number);
// The client area as a window shows it at `scale` (the form's own pixels
// unless given):
// The first pixel of either view that is not frame n (0: the black the views
// start with); empty when both show it, the form wherever it is fuchsia, each
// frame pixel over its whole block.
std::string FrameMismatch(const RgbImage& client, int number, Rgb form = kFormColour, const ScreenScale& scale = {});
// The frame both views show, 0 while they are black, -1 for anything else.
int ShownFrame(const RgbImage& client, const ScreenScale& scale = {});
// The picture before the first press: black views, the background in yellow
// on black, the button and the form colour everywhere else.
std::string StartMismatch(const RgbImage& client, Rgb form = kFormColour, const ScreenScale& scale = {});
// The button's border reaches every edge of its place: with the form colour
// all around it, that pins the button down.
std::string ButtonMismatch(const RgbImage& client, const ScreenScale& scale = {});

}
