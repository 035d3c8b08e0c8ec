#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

using namespace Graphics;

namespace {

// A bitmap whose every pixel tells where it came from: (x, y) -> tag + y * 16 + x.
void Fill(TBitmap& bitmap, int width, int height, TColor tag)
{
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, tag + TColor(y * 16 + x));
}

}

TEST(Bitmap, TransparentColorIsTheBottomLeftPixelUntilOneIsChosen)
{
    TBitmap bitmap;
    EXPECT_EQ(bitmap.TransparentColor(), clDefault);
    bitmap.SetSize(3, 2);
    bitmap.SetPixel(0, 1, clYellow);
    EXPECT_EQ(bitmap.TransparentMode(), TTransparentMode::tmAuto);
    EXPECT_EQ(bitmap.TransparentColor(), clYellow);

    bitmap.SetTransparentColor(clFuchsia);
    EXPECT_EQ(bitmap.TransparentMode(), TTransparentMode::tmFixed);
    EXPECT_EQ(bitmap.TransparentColor(), clFuchsia);

    bitmap.SetTransparentColor(clDefault);
    EXPECT_EQ(bitmap.TransparentMode(), TTransparentMode::tmAuto);
    EXPECT_EQ(bitmap.TransparentColor(), clYellow);
}

TEST(Bitmap, ResizingKeepsTheCommonPixelsAndBlackensTheRest)
{
    TBitmap bitmap;
    Fill(bitmap, 3, 3, 0x10);
    bitmap.SetSize(4, 2);
    EXPECT_EQ(bitmap.Pixel(2, 1), 0x10u + 16 + 2);
    EXPECT_EQ(bitmap.Pixel(3, 0), clBlack);
}
