#pragma once

#include "platform/graphics/Bitmap.h"

namespace Testing {

// A bitmap whose every pixel tells where it came from: (x, y) -> tag + y * 16 + x.
inline void Fill(Graphics::TBitmap& bitmap, int width, int height, Graphics::TColor tag)
{
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, tag + Graphics::TColor(y * 16 + x));
}

}
