#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Bench {

// A test picture of palette indices: runs of one colour with stretches of
// changing ones, as in drawn artwork, so run-length encoding has both runs
// and literal stretches to write.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; // top row first
    std::vector<Graphics::TColor> palette; // 256 entries

    static IndexedPicture Make(int width, int height);
    // The same picture as colours, top row first.
    std::vector<Graphics::TColor> Colors() const;
};

// Complete bottom-up BMP files with a 40-byte header. The 24-bit one is
// Tools::EncodeBmp24.
std::vector<std::uint8_t> EncodeBmp8(const IndexedPicture& picture);
std::vector<std::uint8_t> EncodeBmpRle8(const IndexedPicture& picture);
std::vector<std::uint8_t> EncodeBmp32(int width, int height, std::span<const Graphics::TColor> pixels);

}
