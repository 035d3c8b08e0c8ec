/*
 * Builds a BMP file in memory by appending to one byte vector: headers first, then the pixel rows
 * from the last to the first. Multi-byte fields go out low byte first through the two put helpers,
 * whatever the host's byte order.
 */
#include "platform/graphics/BmpWriter.h"

#include <stdexcept>

namespace Graphics {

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

}

std::vector<std::uint8_t> EncodeBmp24(int width, int height, std::span<const TColor> pixels)
{
    if (width < 0 || height < 0 || pixels.size() != std::size_t(width) * std::size_t(height))
        throw std::invalid_argument("EncodeBmp24: pixel count does not match the size");
    // Rows are padded to a multiple of four bytes: width 2 needs 6, and (6 + 3) & ~3 gives 8.
    const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * std::uint32_t(height);
    std::vector<std::uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    // A positive height tells readers that the bottom row comes first, so the row loop below must
    // run upwards.
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            TColor color = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            out.push_back(GetBValue(color));
            out.push_back(GetGValue(color));
            out.push_back(GetRValue(color));
        }
        out.resize(out.size() + (stride - std::uint32_t(width) * 3), 0);
    }
    return out;
}

}
