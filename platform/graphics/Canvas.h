#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Gdi.h"

#include <memory>

namespace Graphics {

class TBitmap;

class TBrush {
public:
    TColor Color = clWhite;
};

class TPen {
public:
    TColor Color = clBlack;
    int Width = 1;
};

// Drawing on a bitmap. The pen and brush start black, one pixel wide, and white.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap);

    std::unique_ptr<TBrush> Brush = std::make_unique<TBrush>();
    std::unique_ptr<TPen> Pen = std::make_unique<TPen>();

    // Outline in the pen, inside filled with the brush; right and bottom
    // edges excluded, clipped to the bitmap.
    void Rectangle(int x1, int y1, int x2, int y2);
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    HDC Handle() { return &m_context; }

private:
    TBitmap& m_bitmap;
    DeviceContext m_context;
};

}
