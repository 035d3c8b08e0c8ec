/*
 * Draws straight into the bitmap's held pixels, clipping first, and calls the bitmap's Changed
 * after writing. Reads outside the held part give clDefault, and writes there do nothing.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Bitmap.h"

#include <algorithm>

namespace Graphics {

TCanvas::TCanvas(TBitmap& bitmap)
    : m_bitmap(bitmap)
    , m_context{&bitmap}
{
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const int pen = std::max(Pen->Width, 1);
    const int left = std::max(x1, 0);
    const int top = std::max(y1, 0);
    const int right = std::min(x2, m_bitmap.HeldWidth());
    const int bottom = std::min(y2, m_bitmap.HeldHeight());
    for (int y = top; y < bottom; ++y) {
        auto row = m_bitmap.ScanLine(y);
        // Edges are measured from the unclipped corners, so a side lying outside the bitmap leaves
        // no pen line at the border: with x1 = -5 and pen 1, x < -4 holds for no drawn column.
        const bool edgeRow = y < y1 + pen || y >= y2 - pen;
        for (int x = left; x < right; ++x) {
            const bool edge = edgeRow || x < x1 + pen || x >= x2 - pen;
            row[std::size_t(x)] = edge ? Pen->Color : Brush->Color;
        }
    }
    m_bitmap.Changed();
}

TColor TCanvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_bitmap.HeldWidth() || y >= m_bitmap.HeldHeight())
        return clDefault;
    return m_bitmap.Pixel(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= m_bitmap.HeldWidth() || y >= m_bitmap.HeldHeight())
        return;
    m_bitmap.SetPixel(x, y, ColorToRGB(color));
    m_bitmap.Changed();
}

}
