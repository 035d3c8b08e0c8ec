#pragma once

#include "platform/graphics/Color.h"

#include <span>
#include <vector>

namespace Tools {

struct PointF {
    double x = 0;
    double y = 0;
};

// A picture drawn in code for the generated artwork. Pixel (x, y) covers the unit
// square from (x, y); a shape owns the pixels whose centres fall inside it, so
// edges stay hard and no colour is blended (the effect frames rely on that for
// their see-through key). Drawing outside the picture is clipped.
class Raster {
public:
    Raster(int width, int height, Graphics::TColor background);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Top row first, as Tools::EncodeBmp24 takes them.
    std::span<const Graphics::TColor> Pixels() const { return m_pixels; }

    void SetPixel(int x, int y, Graphics::TColor color);
    void FillRect(int x, int y, int width, int height, Graphics::TColor color);
    // The band between the two radii; an inner radius of 0 gives a disc.
    void FillRing(PointF centre, double inner, double outer, Graphics::TColor color);
    void FillTriangle(PointF a, PointF b, PointF c, Graphics::TColor color);

private:
    bool contains(int x, int y) const;

    int m_width;
    int m_height;
    std::vector<Graphics::TColor> m_pixels;
};

}
