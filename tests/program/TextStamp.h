#pragma once

#include "tests/support/x11/ScreenGrab.h"

#include <string>
#include <vector>

namespace ScreenTest {

// The ink of a text as Xft draws it at a pixel size in the sans-serif face
// that fontconfig finds for its characters: what a program that draws the text
// with a face having every character of it shows. Ink is where the glyphs
// cover more than half a pixel; only the box the ink fills is kept.
class TextStamp {
public:
    // Raises std::runtime_error when no installed face has every character.
    TextStamp(const std::string& text, int pixel_size);

    // Somewhere in the image, on a plain background, the same ink.
    bool found_in(const RgbImage& image) const;
    // How many rows the ink spans.
    int height() const { return m_height; }

private:
    bool at(int x, int y) const { return m_ink[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }

    int m_width = 0;
    int m_height = 0;
    std::vector<bool> m_ink; // rows top first
};

// How many rows the first band of ink spans in the image right of `left`, on
// the image's plain background: the height of a first line of text.
int FirstInkBandHeight(const RgbImage& image, int left);

}
