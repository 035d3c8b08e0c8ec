/*
 * Encodes a picture as a 4-bit BMP file held in memory. EncodeBmp4 works out the padded row size
 * first, because putHeaders must state the file and image sizes before any pixel is written. The
 * colour table follows, then the rows from the bottom up, with paletteIndex turning each colour
 * into its table position.
 */
#include "tools/artwork/Bmp4Writer.h"

#include <algorithm>
#include <stdexcept>

namespace Tools {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The first match wins, so a colour listed twice gets the lower index. With 16 entries the result
// is at most 15 and fits in a nibble.
std::uint8_t paletteIndex(std::span<const Graphics::TColor, 16> palette, Graphics::TColor color)
{
    const auto found = std::find(palette.begin(), palette.end(), color);
    if (found == palette.end())
        throw std::invalid_argument("EncodeBmp4: colour missing from the palette");
    return std::uint8_t(found - palette.begin());
}

void putHeaders(std::vector<std::uint8_t>& out, int width, int height, std::uint32_t imageSize)
{
    // File header, info header and colour table: 118 bytes.
    const std::uint32_t pixelOffset = 14 + 40 + 16 * 4;
    out.push_back('B');
    out.push_back('M');
    put32(out, pixelOffset + imageSize);
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, imageSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 16);
    put32(out, 0);
}

}

std::vector<std::uint8_t> EncodeBmp4(int width, int height, std::span<const Graphics::TColor, 16> palette,
                                     std::span<const Graphics::TColor> pixels)
{
    if (width < 0 || height < 0 || pixels.size() != std::size_t(width) * std::size_t(height))
        throw std::invalid_argument("EncodeBmp4: pixel count does not match the size");
    // Rows are padded to whole groups of 32 bits: width 9 needs 36 bits, so 67 / 32 * 4 gives 8
    // bytes.
    const std::uint32_t stride = (std::uint32_t(width) * 4 + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    putHeaders(out, width, height, stride * std::uint32_t(height));
    for (Graphics::TColor color : palette) {
        // Table entries are stored blue, green, red, then a zero byte.
        out.push_back(Graphics::GetBValue(color));
        out.push_back(Graphics::GetGValue(color));
        out.push_back(Graphics::GetRValue(color));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        // The zero fill provides the padding and also lets the two nibbles of a byte be merged
        // with |=.
        out.resize(rowStart + stride, 0);
        const auto row = pixels.subspan(std::size_t(y) * std::size_t(width), std::size_t(width));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = paletteIndex(palette, row[std::size_t(x)]);
            // The left pixel of each pair goes in the high nibble.
            out[rowStart + std::size_t(x) / 2] |= x % 2 == 0 ? std::uint8_t(index << 4) : index;
        }
    }
    return out;
}

}
