#pragma once

#include "platform/graphics/Color.h"
#include "platform/screen/Backend.h"
#include "tests/support/x11/ScreenGrab.h"

#include <cstdint>

namespace ScreenTest {

// Paints a pattern in which every pixel of a window up to 256 wide and tall
// differs, so a window shown shifted, cut or scaled cannot match. `shade`
// tells one painting from the next; it never makes a pixel black, the colour
// of the screen around the windows.
class PatternClient final : public Screen::WindowClient {
public:
    // Paints only within `area`, as a client must.
    void paint_client(Graphics::TBitmap& target, const Screen::Bounds& area) override;
    void close_requested() override { ++close_requests; }

    Rgb expected(int x, int y) const { return Pattern(x, y, shade); }
    static Rgb Pattern(int x, int y, std::uint8_t shade);

    std::uint8_t shade = 0x40;
    int failing_paints = 0; // so many next paints raise std::runtime_error
    int paints = 0;
    Screen::Bounds last_area;
    int close_requests = 0;
};

}
