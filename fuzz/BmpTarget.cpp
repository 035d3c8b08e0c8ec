#include "fuzz/FuzzTarget.h"

#include "platform/core/StreamErrors.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/GraphicErrors.h"

#include <cstdlib>

// scripts/fuzz limits each allocation to the pixel buffer of the largest image.
static_assert(Graphics::kMaxBmpPixels * sizeof(Graphics::TColor) == std::size_t(256) << 20,
              "scripts/fuzz sets its memory limits for a 256 MiB pixel cap");

// Any input decodes to an image whose pixels match its size and fit the cap,
// or is refused with one of the reader's two exceptions. Anything else escapes
// or aborts, and the fuzzer reports it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const Graphics::BmpImage image = Graphics::DecodeBmp({data, size});
        if (image.width < 0 || image.height < 0)
            std::abort();
        const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
        if (pixels > Graphics::kMaxBmpPixels || image.pixels.size() != pixels)
            std::abort();
    } catch (const Core::EReadError&) {
    } catch (const Graphics::EInvalidGraphic&) {
    }
    return 0;
}
