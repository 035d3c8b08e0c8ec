/*
 * Checks how a bitmap picks its transparent colour and what a resize does to its pixels.
 */
#include "platform/graphics/Bitmap.h"
#include "tests/graphics/TaggedBitmap.h"

#include <gtest/gtest.h>

using namespace Graphics;
using Testing::Fill;

TEST(Bitmap, TransparentColorIsTheBottomLeftPixelUntilOneIsChosen)
{
    TBitmap bitmap;
    EXPECT_EQ(bitmap.TransparentColor(), clDefault);
    bitmap.SetSize(3, 2);
    // With a height of 2, y = 1 is the bottom row, so this is the pixel automatic mode reports.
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
    // Fill's base 0x10, plus 16 for row 1, plus column 2.
    EXPECT_EQ(bitmap.Pixel(2, 1), 0x10u + 16 + 2);
    EXPECT_EQ(bitmap.Pixel(3, 0), clBlack);
}
