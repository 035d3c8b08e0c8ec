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
// is allocated, so a hostile header cannot ask for a huge buffer. At four bytes
// a pixel that caps a decode at 256 MiB (268,435,456 bytes) of pixels; the file
// itself is read before it, and no more than kMaxBmpFileBytes of it.
inline constexpr std::size_t kMaxBmpPixels = std::size_t(1) << 26;

// No picture the reader takes needs a bigger file: at most four bytes for each
// pixel (a one-pixel row is padded to four), headers, masks and colour table.
inline constexpr std::size_t kMaxBmpFileBytes = kMaxBmpPixels * 4 + 64 * 1024;

// Decodes a complete BMP file into `image`, reusing its pixel storage, so a
// caller decoding frame after frame of one size allocates nothing after the
// first. What `image` held before never shows through. If decoding raises,
// `image` is left holding anything: it is scratch.
//
// An empty input is an empty image; pixel data cut short leaves the rest black.
// Raises Core::EReadError (file shorter than its headers or colour table) or
// Graphics::EInvalidGraphic (anything else not valid).
//
// What counts as not valid: no "BM", planes other than 1, an unknown header
// size, bit count or compression, a negative width, exactly one zero side (0 x 0
// is an empty image), a row too long for 32-bit sizes, width * height beyond
// kMaxBmpPixels, and pixels said to start inside the headers. All of it is
// checked before anything is allocated.
// Broken but harmless input is mended: palette indices past the table are
// black, the table stops where the pixels start, run-length runs and moves past
// a row are clipped and past the last row end the image, pixels never written
// are black, and empty or overlapping bit-field masks are each read on their own.
void DecodeBmp(std::span<const std::uint8_t> file, BmpImage& image);
// The same into a new image.
BmpImage DecodeBmp(std::span<const std::uint8_t> file);

}
