/*
 * Paints the test pattern and keeps count of paints, so tests can compare the screen with
 * expected().
 */
#include "tests/screen/fltk/PatternClient.h"

#include "platform/graphics/Bitmap.h"

#include <stdexcept>

namespace ScreenTest {

void PatternClient::paint_client(Graphics::TBitmap& target, const Screen::Bounds& area)
{
    ++paints;
    last_area = area;
    // The paint is already recorded at this point, so a failing one counts too.
    if (failing_paints > 0) {
        --failing_paints;
        throw std::runtime_error("paint failed");
    }
    for (int y = area.top; y < area.top + area.height; ++y) {
        auto row = target.ScanLine(y);
        for (int x = area.left; x < area.left + area.width; ++x) {
            const Rgb color = expected(x, y);
            row[std::size_t(x)] = Graphics::RGB(color.red, color.green, color.blue);
        }
    }
}

Rgb PatternClient::Pattern(int x, int y, std::uint8_t shade)
{
    // The casts wrap at 256: x = 256 looks like x = 0.
    return {std::uint8_t(x), std::uint8_t(y), shade};
}

}
