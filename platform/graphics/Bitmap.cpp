/*
 * Keeps a bitmap's pixels in one BmpImage, which resizing rebuilds, loading replaces and
 * TakePixels swaps with the caller's. Each change, transparency settings included, is stored in
 * full before Changed() runs, so an OnChange handler sees the finished state.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <utility>

namespace Graphics {

TBitmap::TBitmap() = default;
// Defined here, where TCanvas is complete, as the unique_ptr must delete it.
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A picture loaded for a view may have this size yet hold only part of it.
    if (width == m_image.width && height == m_image.height && width == m_image.held_width &&
        height == m_image.held_height)
        return;
    std::vector<TColor> pixels(std::size_t(width) * std::size_t(height), clBlack);
    // ScanLine() needs the old held width, so m_image changes only after the copy; narrowing from
    // 4 to 2, row 1 moves from index 4 to 2.
    for (int y = 0; y < std::min(height, m_image.held_height); ++y) {
        auto old = ScanLine(y).first(std::size_t(std::min(width, m_image.held_width)));
        std::copy(old.begin(), old.end(), pixels.begin() + std::ptrdiff_t(y) * width);
    }
    m_image.pixels = std::move(pixels);
    m_image.width = m_image.held_width = width;
    m_image.height = m_image.held_height = height;
    Changed();
}

TCanvas* TBitmap::Canvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<TCanvas>(*this);
    return m_canvas.get();
}

TColor TBitmap::TransparentColor() const
{
    if (m_transparent_mode == TTransparentMode::tmFixed)
        return m_transparent_color;
    if (Empty())
        return clDefault;
    // A 100 x 80 picture holding 50 rows has no row 79 to read.
    return holdsCorner() ? Pixel(0, m_image.height - 1) : m_image.corner;
}

void TBitmap::SetTransparentColor(TColor color)
{
    m_transparent_color = color;
    m_transparent_mode = color == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode)
{
    // The stored colour stays: fixed mode with none chosen gives clDefault.
    m_transparent_mode = mode;
    Changed();
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> file)
{
    // Transparency settings survive, unlike in TakePixels().
    m_image = DecodeBmp(file);
    Changed();
}

void TBitmap::TakePixels(BmpImage& image)
{
    std::swap(m_image, image);
    m_transparent_color = clDefault;
    m_transparent_mode = TTransparentMode::tmAuto;
    if (m_canvas) {
        *m_canvas->Brush = TBrush();
        *m_canvas->Pen = TPen();
    }
    Changed();
}

void TBitmap::Changed()
{
    if (OnChange)
        OnChange();
}

}
