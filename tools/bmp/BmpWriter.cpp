/*
 * Builds BMP files in memory, for 24-bit colour or for 4-bit palette indices. Both encoders check
 * the pixel count, get the padded row size from BmpStride, let BmpHeaders write everything up to
 * the pixels, and then append the rows bottom first. BmpHeaders only announces the image size, so
 * a caller must append exactly that many bytes.
 */
#include "tools/bmp/BmpWriter.h"

#include "tools/bmp/LittleEndian.h"

#include <algorithm>
#include <stdexcept>

namespace Tools {

namespace {

// Guards the subspan calls in the encoders, which do no range check of their own. Negative sizes
// are refused before the casts could turn them into huge values. A zero width or height passes
// when there are no pixels.
void CheckPixelCount(int width, int height, std::size_t count)
{
    if (width < 0 || height < 0 || count != std::size_t(width) * std::size_t(height))
        throw std::invalid_argument("BMP writer: pixel count does not match the size");
}

// Searches from the front, so of two equal palette entries the lower index is used.
std::uint8_t PaletteIndex(std::span<const Graphics::TColor, 16> palette, Graphics::TColor color)
{
    const auto found = std::find(palette.begin(), palette.end(), color);
    if (found == palette.end())
        throw std::invalid_argument("BMP writer: colour missing from the palette");
    return std::uint8_t(found - palette.begin());
}

}

// GCC 14 at -O3 loses track of the vector's own buffer between the reserve
// and the first push_back, and reports the free a growing push_back would
// make as one at an offset into the buffer, a known false report of this
// warning: silenced for this function only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
std::vector<std::uint8_t> BmpHeaders(const BmpLayout& layout, std::span<const Graphics::TColor> palette)
{
    // The pixels start right after the table: 54 + 4 * 16 = 118 for 16 colours, or 54 with no
    // table.
    const std::uint32_t offset = kBmpHeadersSize + 4 * layout.colors;
    std::vector<std::uint8_t> out;
    out.reserve(offset + layout.imageSize);
    out.push_back('B');
    out.push_back('M');
    // In order: file size, reserved zero, pixel offset, info header size, width and height. A
    // negative height keeps its bit pattern through the cast.
    for (std::uint32_t field : {offset + layout.imageSize, 0u, offset, 40u, std::uint32_t(layout.width),
                                std::uint32_t(layout.height)})
        Put32(out, field);
    Put16(out, 1);
    Put16(out, layout.bits);
    for (std::uint32_t field : {layout.compression, layout.imageSize, 2835u, 2835u, layout.colors, 0u})
        Put32(out, field);
    // The palette must hold at least `layout.colors` entries, as first() does not check.
    for (Graphics::TColor color : palette.first(layout.colors))
        out.insert(out.end(), {Graphics::GetBValue(color), Graphics::GetGValue(color), Graphics::GetRValue(color), 0});
    return out;
}
#pragma GCC diagnostic pop

// Rounds up to whole 32-bit groups: 5 pixels of 24 bits are 120 bits, so 151 / 32 * 4 gives 16
// bytes.
std::uint32_t BmpStride(int width, unsigned bits) { return (std::uint32_t(width) * bits + 31) / 32 * 4; }

std::vector<std::uint8_t> EncodeBmp24(int width, int height, std::span<const Graphics::TColor> pixels)
{
    CheckPixelCount(width, height, pixels.size());
    const std::uint32_t stride = BmpStride(width, 24);
    std::vector<std::uint8_t> out = BmpHeaders({width, height, 24, 0, 0, stride * std::uint32_t(height)});
    for (int y = height - 1; y >= 0; --y) {
        for (Graphics::TColor color : pixels.subspan(std::size_t(y) * std::size_t(width), std::size_t(width)))
            out.insert(out.end(), {Graphics::GetBValue(color), Graphics::GetGValue(color), Graphics::GetRValue(color)});
        // Pads the row to the stride; for width 5 that is 16 - 15 = 1 byte.
        out.resize(out.size() + (stride - std::uint32_t(width) * 3), 0);
    }
    return out;
}

std::vector<std::uint8_t> EncodeBmp4(int width, int height, std::span<const Graphics::TColor, 16> palette,
                                     std::span<const Graphics::TColor> pixels)
{
    CheckPixelCount(width, height, pixels.size());
    const std::uint32_t stride = BmpStride(width, 4);
    std::vector<std::uint8_t> out = BmpHeaders({width, height, 4, 0, 16, stride * std::uint32_t(height)}, palette);
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        // The new row must start as zeros because each byte is built by OR-ing two indices into
        // it.
        out.resize(rowStart + stride, 0);
        const auto row = pixels.subspan(std::size_t(y) * std::size_t(width), std::size_t(width));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = PaletteIndex(palette, row[std::size_t(x)]);
            // The left pixel of each pair goes in the high nibble.
            out[rowStart + std::size_t(x) / 2] |= x % 2 == 0 ? std::uint8_t(index << 4) : index;
        }
    }
    return out;
}

}
