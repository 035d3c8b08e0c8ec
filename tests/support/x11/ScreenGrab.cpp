/*
 * Copies pixels from the root window into plain RGB images and writes such images to disk. A grab
 * fetches one XImage from the server and unpacks it with the colour masks the image carries, so
 * callers need not know the display's channel order. Saving goes through a temporary PPM beside
 * the target, which an external program converts.
 */
#include "tests/support/x11/ScreenGrab.h"

#include "tests/support/x11/RunProgram.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace ScreenTest {

namespace {

// Isolates a channel and shifts it down by the mask's trailing zeros: pixel 0x123456 with mask
// 0xff00 gives 0x3400, then 0x34. The mask must not be zero, or the shift would be as wide as the
// type.
std::uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    return std::uint8_t((pixel & mask) >> std::countr_zero(mask));
}

}

std::ostream& operator<<(std::ostream& out, const Rgb& color)
{
    // Without int the stream would print the bytes as characters.
    return out << "rgb(" << int(color.red) << ", " << int(color.green) << ", " << int(color.blue) << ")";
}

ScreenGrab::ScreenGrab()
    : m_display(OpenXDisplay())
{
}

RgbImage ScreenGrab::grab(int left, int top, int width, int height) const
{
    Display* display = m_display.get();
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("XGetImage failed");
    RgbImage result{width, height, {}};
    result.pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            result.pixels.push_back({Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                                     Channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return result;
}

RgbImage ScreenGrab::whole() const
{
    Display* display = m_display.get();
    return grab(0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
}

void SavePng(const RgbImage& image, const std::string& path)
{
    const std::string ppm = path + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
        for (const Rgb& pixel : image.pixels)
            out.put(char(pixel.red)).put(char(pixel.green)).put(char(pixel.blue));
        if (!out)
            throw std::runtime_error("cannot write " + ppm);
    }
    const ProgramResult converted = RunProgram({"convert", ppm, path});
    // Removed before the exit code is checked, so a failed conversion leaves no PPM behind either.
    std::remove(ppm.c_str());
    if (converted.exit_code != 0)
        throw std::runtime_error("convert could not write " + path);
}

}
