#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Tools {

// An icon file holding one image: the picture of `bmpFile` (a complete
// bottom-up BMP file of at most 256 x 256 pixels, as EncodeBmp4 writes it),
// wholly opaque. Raises std::invalid_argument for anything else.
std::vector<std::uint8_t> EncodeIco(std::span<const std::uint8_t> bmpFile);

}
