#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <span>
#include <vector>

// BMP files written for tests, benchmarks and the artwork tools; the program
// itself only reads them.
namespace Tools {

inline constexpr std::uint32_t kBmpHeadersSize = 14 + 40;

struct BmpLayout {
    int width = 0;
    int height = 0; // negative: rows stored top first
    unsigned bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colors = 0;    // entries in the colour table
    std::uint32_t imageSize = 0; // bytes of pixel data that will follow
};

// The file header, a 40-byte info header and the first `layout.colors`
// entries of `palette`; the pixel data goes right after them.
std::vector<std::uint8_t> BmpHeaders(const BmpLayout& layout, std::span<const Graphics::TColor> palette = {});

// Rows of `bits`-per-pixel data as stored: each padded to four bytes.
std::uint32_t BmpStride(int width, unsigned bits);

// A complete 24-bit, bottom-up, uncompressed BMP file of `pixels` (top row first).
std::vector<std::uint8_t> EncodeBmp24(int width, int height, std::span<const Graphics::TColor> pixels);

// A 4-bit, bottom-up, uncompressed BMP file; every pixel must be one of the
// palette's colours.
std::vector<std::uint8_t> EncodeBmp4(int width, int height, std::span<const Graphics::TColor, 16> palette,
                                     std::span<const Graphics::TColor> pixels);

}
