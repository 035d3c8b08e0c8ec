#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Graphics {

// A complete 24-bit, bottom-up, uncompressed BMP file of `pixels` (top row first).
std::vector<std::uint8_t> EncodeBmp24(int width, int height, std::span<const TColor> pixels);

}
