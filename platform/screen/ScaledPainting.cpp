/*
 * Keeps a screen-sized bitmap and, unless the scale is 1:1, a form-sized one that is enlarged into
 * it. For a frame, form_area_to_repaint fits both to the window and names the form pixels to
 * paint; after the painting, enlarge fills their blocks and returns the screen area covered.
 * set_scale only marks the change: sizes and column table stay stale until the next resize, which
 * must come before enlarge.
 */
#include "platform/screen/ScaledPainting.h"

#include <algorithm>

namespace Screen {

ScaledPainting::ScaledPainting(DisplayScale scale)
    : m_scale(scale)
{
}

void ScaledPainting::set_scale(DisplayScale scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_scale_changed = true;
}

bool ScaledPainting::resize(int width, int height)
{
    const bool changed = m_scale_changed || width != m_screen.Width() || height != m_screen.Height();
    if (!changed)
        return false;
    m_scale_changed = false;
    m_screen.SetSize(width, height);
    if (m_scale.identity()) {
        m_form.SetSize(0, 0);
    } else {
        // A block cut by the window's edge still needs its form pixel: at 144 over 96, 4 screen
        // columns take 3 form columns.
        const Bounds whole = m_scale.to_form({0, 0, width, height});
        m_form.SetSize(whole.width, whole.height);
    }
    map_columns();
    return true;
}

void ScaledPainting::map_columns()
{
    m_form_column.resize(m_scale.identity() ? 0 : std::size_t(m_screen.Width()));
    for (std::size_t x = 0; x < m_form_column.size(); ++x)
        m_form_column[x] = m_scale.to_form(int(x));
}

Bounds ScaledPainting::form_area(const Bounds& screen_area) const
{
    const Graphics::TBitmap& target = m_scale.identity() ? m_screen : m_form;
    return Intersection(m_scale.to_form(screen_area), {0, 0, target.Width(), target.Height()});
}

Bounds ScaledPainting::form_area_to_repaint(int width, int height, const Bounds& asked)
{
    return form_area(resize(width, height) ? Bounds{0, 0, width, height} : asked);
}

// Each form row is enlarged once into the first screen row of its block, and
// that row copied to the rest of the block.
Bounds ScaledPainting::enlarge(const Bounds& form_area)
{
    const Bounds shown = Intersection(m_scale.to_screen(form_area), {0, 0, m_screen.Width(), m_screen.Height()});
    if (m_scale.identity() || shown.Empty())
        return shown;
    const std::size_t left = std::size_t(shown.left);
    const std::size_t width = std::size_t(shown.width);
    const int bottom = shown.top + shown.height;
    for (int row = shown.top; row < bottom;) {
        const int y = m_scale.to_form(row);
        // At 144 over 96, form row 0 fills screen rows 0 and 1, form row 1 only row 2. to_form
        // gives the last form row starting at or before `row`, so block_end lies past it and the
        // loop advances.
        const int block_end = std::min(m_scale.to_screen(y + 1), bottom);
        const auto in = m_form.ScanLine(y);
        const auto out = m_screen.ScanLine(row).subspan(left, width);
        for (std::size_t x = 0; x < width; ++x)
            out[x] = in[std::size_t(m_form_column[left + x])];
        for (int copy = row + 1; copy < block_end; ++copy)
            std::ranges::copy(out, m_screen.ScanLine(copy).subspan(left, width).begin());
        row = block_end;
    }
    return shown;
}

}
