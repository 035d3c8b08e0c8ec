#include "tests/support/ReadAll.h"
#include "tools/artwork/IcoWriter.h"
#include "tools/bmp/BmpWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Read(const Bytes& bytes, std::size_t offset, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes.at(offset + std::size_t(i));
    return value;
}

// A 4-bit picture with every colour of the table somewhere, odd-sized so its
// rows and its mask rows need padding.
Bytes OddIcon()
{
    std::array<Graphics::TColor, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = Graphics::RGB(std::uint8_t(i * 16), 0, std::uint8_t(255 - i * 16));
    std::vector<Graphics::TColor> pixels;
    for (int i = 0; i < 21 * 13; ++i)
        pixels.push_back(palette[std::size_t(i) % palette.size()]);
    return Tools::EncodeBmp4(21, 13, palette, pixels);
}

TEST(IcoWriter, OneOpaqueImageMadeOfTheBitmapsHeaderTableAndPixels)
{
    const Bytes bmp = OddIcon();
    const Bytes ico = Tools::EncodeIco(bmp);
    EXPECT_EQ(Read(ico, 0, 2), 0u);  // reserved
    EXPECT_EQ(Read(ico, 2, 2), 1u);  // an icon
    EXPECT_EQ(Read(ico, 4, 2), 1u);  // one image
    EXPECT_EQ(ico.at(6), 21);        // width
    EXPECT_EQ(ico.at(7), 13);        // height
    EXPECT_EQ(ico.at(8), 16);        // colours
    EXPECT_EQ(Read(ico, 12, 2), 4u); // bits per pixel
    const std::uint32_t size = Read(ico, 14, 4);
    const std::uint32_t offset = Read(ico, 18, 4);
    ASSERT_EQ(offset, 22u);
    ASSERT_EQ(offset + size, ico.size());

    // The bitmap's info header, with the height doubled for the mask.
    EXPECT_EQ(Read(ico, offset + 4, 4), 21u);
    EXPECT_EQ(Read(ico, offset + 8, 4), 26u);
    const std::size_t image = bmp.size() - 14;
    EXPECT_TRUE(std::equal(bmp.begin() + 14 + 12, bmp.end(), ico.begin() + offset + 12));
    // The mask: one bit a pixel, rows padded to four bytes, all clear.
    ASSERT_EQ(size, image + 4 * 13);
    EXPECT_TRUE(std::all_of(ico.begin() + offset + std::ptrdiff_t(image), ico.end(), [](auto b) { return b == 0; }));
}

TEST(IcoWriter, RefusesWhatIsNoPlainBottomUpBitmapOfAnIconsSize)
{
    const Bytes good = OddIcon();
    Bytes notBm = good;
    notBm[0] = 'X';
    Bytes topDown = good;
    topDown[14 + 11] = 0xFF; // a negative height
    const std::vector<Graphics::TColor> wide(257, Graphics::clBlack);
    const Bytes tooWide = Tools::EncodeBmp24(257, 1, wide);
    for (const Bytes& refused : {Bytes(good.begin(), good.begin() + 20), notBm, topDown, tooWide})
        EXPECT_THROW(Tools::EncodeIco(refused), std::invalid_argument);
}

// The Windows build compiles in the icon file kept beside the bitmap: the two
// must show the same picture.
TEST(IcoWriter, TheKeptIconFileIsTheKeptIconBitmap)
{
    const Bytes bmp = Testing::ReadAll(ASSETS_DIR "/mainicon.bmp");
    ASSERT_FALSE(bmp.empty());
    EXPECT_EQ(Tools::EncodeIco(bmp), Testing::ReadAll(ASSETS_DIR "/mainicon.ico"));
}

}
