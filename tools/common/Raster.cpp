/*
 * Paints hard-edged shapes into a row-by-row pixel buffer. The shape methods all end in SetPixel,
 * which drops points outside the picture. Rings and triangles first clip their bounding box, then
 * test each pixel centre in it, so later shapes simply overwrite earlier ones.
 */
#include "tools/common/Raster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tools {

namespace {

// Twice the signed area of (a, b, p): which side of the line a→b the point is on.
double edge(PointF a, PointF b, PointF p)
{
    // With y growing downwards, a = (0, 0), b = (1, 0) and p = (0, 1) give +1, so a point below a
    // rightward line is positive.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}

Raster::Raster(int width, int height, Graphics::TColor background)
    : m_width(width), m_height(height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Raster: empty size");
    m_pixels.assign(std::size_t(width) * std::size_t(height), background);
}

bool Raster::contains(int x, int y) const
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void Raster::SetPixel(int x, int y, Graphics::TColor color)
{
    // The test must come before the indexing: x = -1 would otherwise land in the previous row.
    if (contains(x, y))
        m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = color;
}

// A zero or negative width or height draws nothing.
void Raster::FillRect(int x, int y, int width, int height, Graphics::TColor color)
{
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            SetPixel(column, row, color);
}

void Raster::FillRing(PointF centre, double inner, double outer, Graphics::TColor color)
{
    // A ring wholly outside the picture leaves an empty range, so the loops do not run.
    const int left = std::max(0, int(std::floor(centre.x - outer)));
    const int right = std::min(m_width - 1, int(std::ceil(centre.x + outer)));
    const int top = std::max(0, int(std::floor(centre.y - outer)));
    const int bottom = std::min(m_height - 1, int(std::ceil(centre.y + outer)));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double distance = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y);
            // The inner radius is included and the outer one is not, so rings that share a radius
            // do not overlap.
            if (distance >= inner && distance < outer)
                SetPixel(x, y, color);
        }
    }
}

void Raster::FillTriangle(PointF a, PointF b, PointF c, Graphics::TColor color)
{
    // Either winding is accepted: a pixel is inside when all three edges agree.
    const int left = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int right = std::min(m_width - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int top = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int bottom = std::min(m_height - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // The half steps move from the pixel's corner to its centre.
            const PointF p{x + 0.5, y + 0.5};
            const double e1 = edge(a, b, p);
            const double e2 = edge(b, c, p);
            const double e3 = edge(c, a, p);
            // Zero counts as agreeing with either sign, so a centre exactly on an edge is painted,
            // and two triangles sharing that edge both paint it.
            if ((e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0))
                SetPixel(x, y, color);
        }
    }
}

}
