#include "fuzz/FuzzTarget.h"

#include "platform/core/StreamErrors.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/GraphicErrors.h"
#include "tests/support/PieceSource.h"

#include <algorithm>
#include <cstdlib>

// scripts/fuzz limits each allocation to the pixel buffer of the largest image.
static_assert(Graphics::kMaxBmpPixels * sizeof(Graphics::TColor) == std::size_t(256) << 20,
              "scripts/fuzz sets its memory limits for a 256 MiB pixel cap");

namespace {

enum class Outcome { Decoded, ReadError, Invalid };

template <typename Decode>
Outcome Run(Decode decode)
{
    try {
        decode();
        return Outcome::Decoded;
    } catch (const Core::EReadError&) {
        return Outcome::ReadError;
    } catch (const Graphics::EInvalidGraphic&) {
        return Outcome::Invalid;
    }
}

// The frame view's corner of a decode bounded by it is the whole decode's.
void CheckWindow(const Graphics::BmpImage& whole, const Graphics::BmpImage& part)
{
    constexpr int kViewWidth = 128, kViewHeight = 80;
    if (part.width != whole.width || part.height != whole.height ||
        part.held_width != std::min(kViewWidth, whole.width) || part.held_height != std::min(kViewHeight, whole.height))
        std::abort();
    for (int y = 0; y < part.held_height; ++y)
        if (!std::equal(part.pixels.begin() + std::ptrdiff_t(y) * part.held_width,
                        part.pixels.begin() + std::ptrdiff_t(y + 1) * part.held_width,
                        whole.pixels.begin() + std::ptrdiff_t(y) * whole.width))
            std::abort();
    if (whole.height > 0 && part.corner != whole.pixels[std::size_t(whole.height - 1) * std::size_t(whole.width)])
        std::abort();
}

}

// Any input decodes to an image whose pixels match its size and fit the cap,
// or is refused with one of the reader's two exceptions; decoded for the frame
// view, read as from a local disk or from shared storage, it is refused alike
// or shows the same corner. Anything else escapes or aborts, and the fuzzer
// reports it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Graphics::BmpImage whole;
    const Outcome wholeOutcome = Run([&] { Graphics::DecodeBmp({data, size}, whole); });
    if (wholeOutcome == Outcome::Decoded) {
        if (whole.width < 0 || whole.height < 0)
            std::abort();
        const std::size_t pixels = std::size_t(whole.width) * std::size_t(whole.height);
        if (pixels > Graphics::kMaxBmpPixels || whole.pixels.size() != pixels)
            std::abort();
    }
    for (const auto cost : {Graphics::PieceCost::Bytes, Graphics::PieceCost::RoundTrip}) {
        Testing::PieceSource source({data, size}, cost);
        Graphics::BmpImage part;
        if (Run([&] { Graphics::DecodeBmp(source, {128, 80}, part); }) != wholeOutcome)
            std::abort();
        if (wholeOutcome == Outcome::Decoded)
            CheckWindow(whole, part);
    }
    return 0;
}
