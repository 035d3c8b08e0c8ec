#pragma once

#include "platform/graphics/Color.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Graphics {

// Decoded pixels, top row first, each as a TColor (alpha dropped).
struct BmpImage {
    int width = 0;
    int height = 0;
    std::vector<TColor> pixels;
};

// Upper bound on width * height of a decoded image, checked before anything
// is allocated, so a hostile header cannot ask for a huge buffer.
inline constexpr std::size_t kMaxBmpPixels = std::size_t(1) << 26;

// Decodes a complete BMP file. An empty input is an empty image; pixel data cut
// short leaves the rest zero. Raises Core::EReadError (file shorter than its
// headers or colour table) or Core::EInvalidGraphic (anything else not valid).
BmpImage DecodeBmp(std::span<const std::uint8_t> file);

}
