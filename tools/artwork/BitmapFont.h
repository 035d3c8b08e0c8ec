#pragma once

#include "platform/graphics/Color.h"

#include <string_view>

namespace Tools {

class Raster;

// A 5 x 7 capital-letter font holding just the characters our artwork spells.
// Each glyph pixel becomes a scale x scale square; letters sit one glyph pixel apart.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

int TextWidth(std::string_view text, int scale);
// Raises std::invalid_argument for a character the font lacks, so a typo in the
// artwork's text cannot turn into a silent gap.
void DrawText(Raster& raster, std::string_view text, int x, int y, int scale, Graphics::TColor color);

}
