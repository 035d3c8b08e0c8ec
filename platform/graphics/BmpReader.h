#pragma once

#include "platform/graphics/Color.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Graphics {

class BmpSource;

// Decoded pixels, top row first, each as a TColor (alpha dropped). `width` and
// `height` are the picture's own; `pixels` holds its top-left held_width x
// held_height, the whole picture unless a view bounded the decode. `corner` is
// the bottom-left pixel, held or not: it is the automatic transparent colour.
struct BmpImage {
    int width = 0;
    int height = 0;
    int held_width = 0;
    int held_height = 0;
    TColor corner = clBlack;
    std::vector<TColor> pixels;
    // Where the file must end to hold all the pixels its headers describe
    // (0 where they do not say, as for run-length data of unstated size),
    // held or not: a shorter file was cut short.
    std::uint64_t pixels_end = 0;
};

// The top-left part of a picture that a view can show.
struct BmpView {
    int width = INT_MAX;
    int height = INT_MAX;
};

// Upper bound on width * height of a decoded image, checked before anything
// is allocated, so a hostile header cannot ask for a huge buffer. At four bytes
// a pixel that caps a decode at 256 MiB (268,435,456 bytes) of pixels; the
// loader refuses a file longer than kMaxBmpFileBytes before reading any of it.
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

// The same, keeping only the part `view` shows and asking `file` only for the
// headers, masks and colour table (one piece), the bytes of the kept rows (one
// piece when whole rows are kept, else one per row) and of the bottom-left
// pixel. Run-length pixels are walked from their start to the end. The
// checks, the errors and every kept pixel are those of a whole decode; an
// error in bytes never asked for goes unseen.
void DecodeBmp(BmpSource& file, BmpView view, BmpImage& image);

}
