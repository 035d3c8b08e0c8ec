#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/screen/DisplayScale.h"

#include <vector>

namespace Screen {

// A form's painting as a window shows it at a display scale. The form paints
// in its own pixels into one bitmap; the part it painted is then enlarged,
// nearest neighbour, into a bitmap of the screen's pixels, which the window
// sends to the screen. So a colour key is applied by the form on the
// picture's own pixels and never meets a blend of them. At a scale of one the
// form paints straight into the screen's bitmap. Both bitmaps and the map of
// columns are kept from paint to paint: repainting at an unchanged size and
// scale allocates nothing.
class ScaledPainting {
public:
    explicit ScaledPainting(DisplayScale scale = {});

    const DisplayScale& scale() const { return m_scale; }
    // Nothing painted before is worth keeping afterwards.
    void set_scale(DisplayScale scale);
    // Sizes the screen's bitmap to the client area (screen pixels); true when
    // that changed the size, or the scale changed since, and so everything
    // is to be painted again.
    bool resize(int width, int height);

    // What the form paints into, in its own pixels.
    Graphics::TBitmap& form() { return m_scale.identity() ? m_screen : m_form; }
    // The part of the form that shows `screen_area`, clipped to the form.
    Bounds form_area(const Bounds& screen_area) const;
    // Enlarges what the form painted in `form_area` onto the screen's bitmap;
    // returns the screen area it covers, whole blocks, clipped to the bitmap.
    Bounds enlarge(const Bounds& form_area);
    const Graphics::TBitmap& screen() const { return m_screen; }

    // The part of the form to repaint when the window system asks for
    // `asked` of a client area of `width` x `height` (screen pixels): all of
    // it when that size, or the scale, is new.
    Bounds form_area_to_repaint(int width, int height, const Bounds& asked);
    // One repaint, as every window makes it: `paint_form(form(), area)` paints
    // `area`, in the form's pixels, which is then enlarged onto screen().
    // Returns the screen area to send; empty, with nothing painted, when
    // `area` is.
    template <class PaintForm>
    Bounds repaint(const Bounds& area, PaintForm&& paint_form)
    {
        if (area.Empty())
            return {};
        paint_form(form(), area);
        return enlarge(area);
    }

private:
    void map_columns();

    DisplayScale m_scale;
    bool m_scale_changed = true;
    Graphics::TBitmap m_form;   // unused at a scale of one
    Graphics::TBitmap m_screen;
    std::vector<int> m_form_column; // the form column each screen column shows
};

}
