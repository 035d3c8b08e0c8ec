/*
 * Draws rectangles through a bitmap's canvas and reads the pixels back to check the outline, the
 * fill and the clipping.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

using namespace Graphics;

TEST(Canvas, RectangleDrawsOutlineInPenAndInsideInBrush)
{
    TBitmap bitmap;
    bitmap.SetSize(5, 4);
    auto* canvas = bitmap.Canvas();
    canvas->Brush->Color = clYellow;
    canvas->Pen->Color = clFuchsia;
    // The right and bottom edges are exclusive: this covers x 1 to 4 and y 1 to 3.
    canvas->Rectangle(1, 1, 5, 4);
    const char* expected[] = {"     ", " XXXX", " X..X", " XXXX"};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            TColor want = expected[y][x] == 'X' ? clFuchsia : expected[y][x] == '.' ? clYellow : clBlack;
            EXPECT_EQ(bitmap.Pixel(x, y), want) << x << "," << y;
        }
}

TEST(Canvas, RectangleLargerThanTheBitmapIsClipped)
{
    TBitmap bitmap;
    bitmap.SetSize(3, 3);
    bitmap.Canvas()->Brush->Color = clBlack;
    bitmap.Canvas()->Pen->Color = clWhite;
    // The outline falls at -2 and 9, outside the bitmap, so only the brush may show.
    bitmap.Canvas()->Rectangle(-2, -2, 10, 10);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), clBlack);
}
