#pragma once

#include "tests/screen/ScreenGrab.h"

#include <cstdint>
#include <string>
#include <vector>

// What the player's window shows, in client coordinates, and the frames the
// tests give it: each frame one colour with a fuchsia square that sits
// somewhere else in every frame, so a shifted or flipped frame shows.
namespace ScreenTest::PlayerPictures {

inline constexpr Rgb kFormColour{240, 240, 240};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kFuchsia{255, 0, 255};

// A rectangle in client coordinates.
struct Area {
    int left;
    int top;
    int width;
    int height;
    bool contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

inline constexpr Area kImage1{48, 8, 128, 80};
inline constexpr Area kImage3{48, 152, 128, 80};
inline constexpr Area kImage2{200, 8, 128, 80};
inline constexpr Area kButton{288, 176, 75, 25};

// Frames 1 to kFrameCount can be made.
inline constexpr int kFrameCount = 6;

// The BMP file of frame n.
std::vector<std::uint8_t> FrameFile(int number);

// The first pixel of Image1 or Image3 that is not frame n, described; empty
// when both show it. Frame 0 is the black the views start with.
std::string FrameMismatch(const RgbImage& client, int number);
// The frame both views show, 0 while they are black, -1 for anything else.
int ShownFrame(const RgbImage& client);
// The picture before the first press: black views, the background in yellow
// on black, the button and the form colour everywhere else.
std::string StartMismatch(const RgbImage& client);
// The button's border reaches every edge of its place: with the form colour
// all around it, that pins the button down.
std::string ButtonMismatch(const RgbImage& client);

}
