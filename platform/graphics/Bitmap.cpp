#include "platform/graphics/Bitmap.h"

#include "platform/graphics/BmpReader.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <utility>

namespace Graphics {

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height && width == m_held_width && height == m_held_height)
        return;
    std::vector<TColor> pixels(std::size_t(width) * std::size_t(height), clBlack);
    for (int y = 0; y < std::min(height, m_held_height); ++y) {
        auto old = ScanLine(y).first(std::size_t(std::min(width, m_held_width)));
        std::copy(old.begin(), old.end(), pixels.begin() + std::ptrdiff_t(y) * width);
    }
    m_pixels = std::move(pixels);
    m_width = m_held_width = width;
    m_height = m_held_height = height;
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
    return holdsCorner() ? Pixel(0, m_height - 1) : m_corner;
}

void TBitmap::SetTransparentColor(TColor color)
{
    m_transparent_color = color;
    m_transparent_mode = color == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode)
{
    m_transparent_mode = mode;
    Changed();
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> file)
{
    BmpImage image = DecodeBmp(file);
    m_pixels = std::move(image.pixels);
    m_width = m_held_width = image.width;
    m_height = m_held_height = image.height;
    m_corner = image.corner;
    Changed();
}

void TBitmap::TakePixels(BmpImage& image)
{
    m_pixels.swap(image.pixels);
    std::swap(m_width, image.width);
    std::swap(m_height, image.height);
    std::swap(m_held_width, image.held_width);
    std::swap(m_held_height, image.held_height);
    std::swap(m_corner, image.corner);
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
