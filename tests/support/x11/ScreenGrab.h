#pragma once

#include "tests/support/x11/XDisplay.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ScreenTest {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& color);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels; // rows top first
    Rgb at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Reads what is on the screen, as a viewer would see it.
class ScreenGrab {
public:
    ScreenGrab();
    // The rectangle in screen coordinates; it must lie on the screen.
    RgbImage grab(int left, int top, int width, int height) const;
    // The whole screen, whatever its size.
    RgbImage whole() const;

private:
    XDisplay m_display;
};

// For looking at a failed test, and for screenshots: a PPM turned into a PNG
// by ImageMagick's convert. Raises std::runtime_error on failure.
void SavePng(const RgbImage& image, const std::string& path);

}
