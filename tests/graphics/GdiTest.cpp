/*
 * Copies blocks between small bitmaps with BitBlt and predicts every destination pixel from the
 * coordinates. Fill gives each pixel a value made of a tag and its position, so a pixel copied
 * from the wrong place shows up. Other tests cover a copy within one bitmap and an operation that
 * is refused.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "tests/graphics/TaggedBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Graphics;
using Testing::Fill;

// The last six numbers follow BitBlt's own order: the block's corner and size in the destination,
// then its corner in the source.
struct BlitCase {
    const char* name;
    int destWidth, destHeight, srcWidth, srcHeight;
    int x, y, width, height, xSrc, ySrc;
};

class BitBltClipping : public testing::TestWithParam<BlitCase> { };

// Every destination pixel is either the source pixel the block maps to, or
// untouched; nothing outside either bitmap is read or written. A copy that
// wrote pixels tells the destination's owner once, as drawing on it would.
TEST_P(BitBltClipping, CopiesExactlyTheOverlapAndMarksTheDestinationChanged)
{
    const BlitCase& c = GetParam();
    TBitmap dest, source;
    Fill(dest, c.destWidth, c.destHeight, 0x100000);
    Fill(source, c.srcWidth, c.srcHeight, 0x200000);
    int changes = 0;
    // Set after Fill, so that only the copy itself is counted.
    dest.OnChange = [&] { ++changes; };
    ASSERT_TRUE(BitBlt(dest.Canvas()->Handle(), c.x, c.y, c.width, c.height, source.Canvas()->Handle(), c.xSrc,
        c.ySrc, SRCCOPY));
    bool copied = false;
    for (int y = 0; y < c.destHeight; ++y)
        for (int x = 0; x < c.destWidth; ++x) {
            // With the block at 2,3 and the source corner at 0,0, destination pixel 3,4 maps to
            // source 1,1 and must read 0x200011.
            int sx = x - c.x + c.xSrc, sy = y - c.y + c.ySrc;
            bool inBlock = x >= c.x && y >= c.y && x < c.x + c.width && y < c.y + c.height;
            bool inSource = sx >= 0 && sy >= 0 && sx < c.srcWidth && sy < c.srcHeight;
            copied |= inBlock && inSource;
            TColor want = inBlock && inSource ? 0x200000 + TColor(sy * 16 + sx) : 0x100000 + TColor(y * 16 + x);
            EXPECT_EQ(dest.Pixel(x, y), want) << c.name << " at " << x << "," << y;
        }
    // A block with no overlap, as with the empty source, still succeeds but must report no change.
    EXPECT_EQ(changes, copied ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Blocks, BitBltClipping,
    testing::Values(BlitCase { "same size", 6, 5, 6, 5, 0, 0, 6, 5, 0, 0 },
        BlitCase { "smaller source", 6, 5, 3, 2, 0, 0, 6, 5, 0, 0 },
        BlitCase { "empty source", 6, 5, 0, 0, 0, 0, 6, 5, 0, 0 },
        BlitCase { "larger source", 4, 3, 9, 9, 0, 0, 4, 3, 0, 0 },
        BlitCase { "offset into destination", 6, 5, 6, 5, 2, 3, 6, 5, 0, 0 },
        BlitCase { "negative destination", 6, 5, 6, 5, -2, -1, 6, 5, 0, 0 },
        BlitCase { "negative source", 6, 5, 6, 5, 0, 0, 6, 5, -3, -2 },
        BlitCase { "block past both", 6, 5, 5, 4, 1, 1, 100, 100, 2, 1 }),
    [](const auto& info) {
        // Spaces are not allowed in GoogleTest parameter names.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(BitBlt, OverlappingCopyWithinOneBitmapMovesTheOriginalPixels)
{
    TBitmap bitmap;
    Fill(bitmap, 5, 5, 0);
    // A second, untouched copy is needed because the first is overwritten. Copying in plain
    // reading order would put pixel 0,0 at 1,1 and then carry it on to 2,2, which should get 17.
    TBitmap expected;
    Fill(expected, 5, 5, 0);
    HDC dc = bitmap.Canvas()->Handle();
    ASSERT_TRUE(BitBlt(dc, 1, 1, 4, 4, dc, 0, 0, SRCCOPY));
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), expected.Pixel(x - 1, y - 1)) << x << "," << y;
}

TEST(BitBlt, OnlyPlainCopyIsSupported)
{
    TBitmap a, b;
    a.SetSize(2, 2);
    b.SetSize(2, 2);
    // Both blocks lie within their bitmaps, so the operation code is the only reason to refuse.
    EXPECT_FALSE(BitBlt(a.Canvas()->Handle(), 0, 0, 2, 2, b.Canvas()->Handle(), 0, 0, 0x00EE0086));
}
