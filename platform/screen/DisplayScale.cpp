#include "platform/screen/DisplayScale.h"

#include <cstdint>

namespace Screen {

namespace {

// Rounds towards minus infinity, so negative places (a window left of the
// screen's origin) round the same way as positive ones.
std::int64_t FloorDivide(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

}

DisplayScale::DisplayScale(int screen_pixels_per_inch, int form_pixels_per_inch)
    : m_screen(screen_pixels_per_inch)
    , m_form(form_pixels_per_inch)
{
}

// floor(form * screen / form_ppi + 1/2), in whole numbers.
int DisplayScale::to_screen(int form) const
{
    return int(FloorDivide(2 * std::int64_t(form) * m_screen + m_form, 2 * std::int64_t(m_form)));
}

Bounds DisplayScale::to_screen(const Bounds& form) const
{
    const int left = to_screen(form.left);
    const int top = to_screen(form.top);
    return {left, top, to_screen(form.left + form.width) - left, to_screen(form.top + form.height) - top};
}

// The last form pixel whose edge lies at or before `screen`: the edge of x
// is at or before it while x < (2 * screen + 1) * form_ppi / (2 * screen_ppi).
int DisplayScale::to_form(int screen) const
{
    const std::int64_t numerator = (2 * std::int64_t(screen) + 1) * m_form;
    const std::int64_t denominator = 2 * std::int64_t(m_screen);
    return int(-FloorDivide(-numerator, denominator) - 1);
}

Bounds DisplayScale::to_form(const Bounds& screen) const
{
    if (screen.Empty())
        return {};
    const int left = to_form(screen.left);
    const int top = to_form(screen.top);
    return {left, top, to_form(screen.left + screen.width - 1) - left + 1,
            to_form(screen.top + screen.height - 1) - top + 1};
}

}
