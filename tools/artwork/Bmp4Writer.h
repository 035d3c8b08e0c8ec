#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tools {

// A complete 4-bit, bottom-up, uncompressed BMP file with a 16-entry colour table.
// `pixels` (top row first) are given as colours; each must be one of `palette`,
// otherwise std::invalid_argument is raised rather than guessing the nearest.
std::vector<std::uint8_t> EncodeBmp4(int width, int height, std::span<const Graphics::TColor, 16> palette,
                                     std::span<const Graphics::TColor> pixels);

}
