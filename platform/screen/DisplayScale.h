#pragma once

#include "platform/screen/Bounds.h"

namespace Screen {

// How a form's own pixels map onto the screen: the screen's pixels per inch
// over those the form was laid out at. Every edge is placed on its own,
// rounded half up to a whole screen pixel, so areas that meet on the form
// meet on the screen, and each pixel of the form becomes a block of screen
// pixels (exactly scale x scale at a whole-number scale).
class DisplayScale {
public:
    static constexpr int kDefaultPixelsPerInch = 96;

    DisplayScale() = default;
    // Both must be positive.
    DisplayScale(int screen_pixels_per_inch, int form_pixels_per_inch);

    int screen_pixels_per_inch() const { return m_screen; }
    int form_pixels_per_inch() const { return m_form; }
    bool identity() const { return m_screen == m_form; }

    // Where an edge of the form, or a length from zero, lies on the screen.
    int to_screen(int form) const;
    Bounds to_screen(const Bounds& form) const;
    // The form pixel whose block holds screen pixel `screen`.
    int to_form(int screen) const;
    // The form pixels whose blocks meet the screen area.
    Bounds to_form(const Bounds& screen) const;

    bool operator==(const DisplayScale&) const = default;

private:
    int m_screen = kDefaultPixelsPerInch;
    int m_form = kDefaultPixelsPerInch;
};

}
