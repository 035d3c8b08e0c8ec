/*
 * Paints a pattern in which colour tells position, so a test can compare any pixel with
 * expected(), and throws instead for as many paints as failing_paints asks.
 */
#include "tests/screen/PatternClient.h"

#include "platform/graphics/Bitmap.h"

#include <stdexcept>

namespace ScreenTest {

void PatternClient::paint_client(Graphics::TBitmap& target)
{
    // Failing paints are counted too.
    ++paints;
    if (failing_paints > 0) {
        --failing_paints;
        throw std::runtime_error("paint failed");
    }
    for (int y = 0; y < target.Height(); ++y) {
        auto row = target.ScanLine(y);
        for (int x = 0; x < target.Width(); ++x) {
            const Rgb color = expected(x, y);
            row[std::size_t(x)] = Graphics::RGB(color.red, color.green, color.blue);
        }
    }
}

Rgb PatternClient::expected(int x, int y) const
{
    // Coordinates wrap at 256.
    return {std::uint8_t(x), std::uint8_t(y), shade};
}

}
