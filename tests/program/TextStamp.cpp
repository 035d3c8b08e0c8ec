/*
 * Draws a text with Xft, keeps the tight rectangle around its ink as a grid of bits, and searches
 * grabbed images for exactly that grid. Drawing and image go through the same ink test, so the
 * background's colour may differ, but the glyphs' shapes and spacing must agree. The constructor
 * does all the work that needs a display and throws if the text cannot be drawn; the search works
 * on pixels alone. The band measurement uses the same ink test without a stamp.
 */
#include "tests/program/TextStamp.h"

#include "tests/support/x11/XDisplay.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <bit>
#include <map>
#include <stdexcept>

namespace ScreenTest {

namespace {

// Keeps strokes that reach past the text's advance or line height inside the picture; the
// constructor crops the blank part away.
constexpr int kMargin = 4;

int Lightness(Rgb colour)
{
    // The weights add up to 1000, so the result stays within 0 to 255. Red 200, green 30, blue 30
    // gives 80830 / 1000 = 80.
    return (colour.red * 299 + colour.green * 587 + colour.blue * 114) / 1000;
}

// Black glyphs on a background of lightness L are ink below L / 2: where they
// cover more than half of a pixel, whatever the background.
std::vector<bool> Ink(const RgbImage& image, Rgb background)
{
    std::vector<bool> ink;
    ink.reserve(image.pixels.size());
    // Doubling the pixel avoids rounding half the background: against 240, lightness 119 is ink
    // and 120 is not. On a black background nothing counts as ink.
    for (const Rgb& pixel : image.pixels)
        ink.push_back(Lightness(pixel) * 2 < Lightness(background));
    return ink;
}

Rgb CommonestColour(const RgbImage& image)
{
    std::map<std::uint32_t, int> counts;
    // Packs the colour into one key, red highest: 200, 30, 30 becomes 0xC81E1E.
    for (const Rgb& pixel : image.pixels)
        ++counts[std::uint32_t(pixel.red) << 16 | std::uint32_t(pixel.green) << 8 | pixel.blue];
    // max_element returns the first of equal counts and the map is sorted, so a tie goes to the
    // smallest key. An image without pixels yields white.
    const auto commonest =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::uint32_t key = commonest == counts.end() ? 0xffffffu : commonest->first;
    return {std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)};
}

XftFont* OpenFace(Display* display, const std::string& text, int pixel_size)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_MEDIUM);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixel_size);
    // Asking for the text's own characters steers the match towards a font that has them.
    FcCharSet* characters = FcCharSetCreate();
    std::vector<FcChar32> codes;
    const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
    for (int left = int(text.size()); left > 0;) {
        FcChar32 code = 0;
        // Returns the number of bytes used, so a two-byte character moves on by two and adds one
        // code. Zero or less means malformed input.
        const int used = FcUtf8ToUcs4(bytes, &code, left);
        if (used <= 0)
            throw std::runtime_error("not UTF-8: " + text);
        codes.push_back(code);
        FcCharSetAddChar(characters, code);
        bytes += used;
        left -= used;
    }
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    // The pattern holds its own reference to the set, so ours can go now.
    FcCharSetDestroy(characters);
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(display, DefaultScreen(display), pattern, &result);
    FcPatternDestroy(pattern);
    XftFont* font = match ? XftFontOpenPattern(display, match) : nullptr;
    if (!font)
        throw std::runtime_error("no font for " + text);
    // A match is only the nearest font, not a promise of coverage. Without this check, a missing
    // character would be drawn as a placeholder and the stamp would hold the wrong shape.
    for (FcChar32 code : codes) {
        if (!XftCharExists(display, font, code)) {
            XftFontClose(display, font);
            throw std::runtime_error("no installed font has every character of " + text);
        }
    }
    // The caller owns the font and must close it before the display.
    return font;
}

// The text in black on white, with a margin all around.
RgbImage Draw(Display* display, XftFont* font, const std::string& text)
{
    const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display, font, bytes, int(text.size()), &extents);
    // xOff is how far the pen moves. An advance of 50, ascent 12 and descent 3 make a picture of
    // 58 x 23.
    const int width = extents.xOff + 2 * kMargin;
    const int height = font->ascent + font->descent + 2 * kMargin;
    const int screen = DefaultScreen(display);
    const Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), unsigned(width), unsigned(height),
                                        unsigned(DefaultDepth(display, screen)));
    XftDraw* draw = XftDrawCreate(display, pixmap, DefaultVisual(display, screen), DefaultColormap(display, screen));
    XftColor white{WhitePixel(display, screen), {0xffff, 0xffff, 0xffff, 0xffff}};
    XftColor black{BlackPixel(display, screen), {0, 0, 0, 0xffff}};
    XftDrawRect(draw, &white, 0, 0, unsigned(width), unsigned(height));
    // The y given here is the baseline, not the top, hence the added ascent.
    XftDrawStringUtf8(draw, &black, font, kMargin, kMargin + font->ascent, bytes, int(text.size()));
    XftDrawDestroy(draw);
    // Copies the pixels out of the server, so the pixmap can be freed straight after.
    XImage* image = XGetImage(display, pixmap, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    XFreePixmap(display, pixmap);
    if (!image)
        throw std::runtime_error("cannot read the drawn text back");
    // An image of a pixmap carries no colour masks; the screen's visual has them.
    const Visual* visual = DefaultVisual(display, screen);
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        // Shifts by the mask's trailing zeros: with mask 0x00ff00, pixel 0x123456 gives 0x34.
        return std::uint8_t((pixel & mask) >> std::countr_zero(mask));
    };
    RgbImage drawn{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            drawn.pixels.push_back({channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                    channel(pixel, visual->blue_mask)});
        }
    }
    XDestroyImage(image);
    return drawn;
}

}

TextStamp::TextStamp(const std::string& text, int pixel_size)
{
    const XDisplay display = OpenXDisplay();
    XftFont* font = OpenFace(display.get(), text, pixel_size);
    const RgbImage drawn = Draw(display.get(), font, text);
    XftFontClose(display.get(), font);
    const std::vector<bool> ink = Ink(drawn, Rgb{255, 255, 255});
    // Starts inside out, so the first ink pixel sets all four bounds, and right stays -1 when
    // there is none.
    int left = drawn.width, top = drawn.height, right = -1, bottom = -1;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            if (ink[std::size_t(y) * std::size_t(drawn.width) + std::size_t(x)]) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        throw std::runtime_error("the text leaves no ink: " + text);
    // Both bounds are inclusive: columns 4 to 10 are 7 wide.
    m_width = right - left + 1;
    m_height = bottom - top + 1;
    // Stored row by row without the margin, so a match does not depend on the space around the
    // text.
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            m_ink.push_back(ink[std::size_t(y) * std::size_t(drawn.width) + std::size_t(x)]);
    }
}

bool TextStamp::found_in(const RgbImage& image) const
{
    // Takes the commonest colour as the background, so the image must show more of that than of
    // any other colour.
    const std::vector<bool> ink = Ink(image, CommonestColour(image));
    const auto matches_at = [&](int left, int top) {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                // Blank pixels must agree as well as inked ones, so a stray mark inside the
                // rectangle prevents a match.
                if (ink[std::size_t(top + y) * std::size_t(image.width) + std::size_t(left + x)] != at(x, y))
                    return false;
            }
        }
        return true;
    };
    // The bounds keep the stamp wholly inside: a width of 7 in an image of 100 tries left 0 to 93.
    // A stamp larger than the image is tried nowhere and gives false.
    for (int top = 0; top + m_height <= image.height; ++top) {
        for (int left = 0; left + m_width <= image.width; ++left) {
            if (matches_at(left, top))
                return true;
        }
    }
    return false;
}

int FirstInkBandHeight(const RgbImage& image, int left)
{
    // The background is judged from the whole image, although only columns from left onwards are
    // searched for ink.
    const std::vector<bool> ink = Ink(image, CommonestColour(image));
    const auto inked_row = [&](int y) {
        for (int x = left; x < image.width; ++x)
            if (ink[std::size_t(y) * std::size_t(image.width) + std::size_t(x)])
                return true;
        return false;
    };
    int top = 0;
    while (top < image.height && !inked_row(top))
        ++top;
    int bottom = top;
    while (bottom < image.height && inked_row(bottom))
        ++bottom;
    // Inked rows 5 to 14 give 15 - 5 = 10. Without ink both stop at the image's height and the
    // result is 0.
    return bottom - top;
}

}
