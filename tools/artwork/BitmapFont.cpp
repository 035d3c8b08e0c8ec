/*
 * Draws short lines of text into a Raster from glyph patterns spelled out as strings. DrawText
 * finds each character through glyphFor and fills one square for every '#', while TextWidth works
 * out the same line's width so a caller can centre it beforehand. Both use the same letter advance
 * and must change together.
 */
#include "tools/artwork/BitmapFont.h"

#include "tools/common/Raster.h"

#include <array>
#include <stdexcept>
#include <string>

namespace Tools {

namespace {

// Rows run from top to bottom. DrawText reads kGlyphWidth characters of each without a length
// check, so no row may be shorter.
struct Glyph {
    char character;
    std::array<std::string_view, kGlyphHeight> rows;
};

constexpr std::array kGlyphs{
    Glyph{' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    Glyph{'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    Glyph{'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    Glyph{'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    Glyph{'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    Glyph{'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    Glyph{'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    Glyph{'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    Glyph{'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    Glyph{'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    Glyph{'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};

const Glyph& glyphFor(char character)
{
    for (const Glyph& glyph : kGlyphs)
        if (glyph.character == character)
            return glyph;
    throw std::invalid_argument(std::string("BitmapFont: no glyph for '") + character + "'");
}

}

// The gap after the last letter is not counted: "FRAME" at scale 2 gives 5 * 12 - 2 = 58.
// Characters are not checked here.
int TextWidth(std::string_view text, int scale)
{
    if (text.empty())
        return 0;
    const int advance = (kGlyphWidth + 1) * scale;
    return int(text.size()) * advance - scale;
}

void DrawText(Raster& raster, std::string_view text, int x, int y, int scale, Graphics::TColor color)
{
    // A missing glyph raises midway, leaving the letters before it already drawn.
    for (char character : text) {
        const Glyph& glyph = glyphFor(character);
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if (glyph.rows[std::size_t(row)][std::size_t(column)] == '#')
                    raster.FillRect(x + column * scale, y + row * scale, scale, scale, color);
        x += (kGlyphWidth + 1) * scale;
    }
}

}
