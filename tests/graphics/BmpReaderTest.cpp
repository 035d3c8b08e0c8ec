/*
 * Builds BMP files in memory from field-by-field descriptions, decodes them and checks the pixels,
 * the error raised or the memory asked for. Most cases are table rows: Build() turns a Fixture
 * into bytes, Cut() and With32() may then damage them, and a parameterised test passes the result
 * to DecodeBmp. Good, mended and cut files go through ExpectDecodes, which decodes into a new
 * image and into a used one, so leftovers of an earlier frame would show. Refused files must raise
 * the expected exception with its message, and AllocationProbe bounds the largest block requested
 * on the way. The tables are built during static initialisation, in the order they are written, so
 * the fixtures and helpers they use must stay above them.
 */
#include "platform/core/StreamErrors.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/GraphicErrors.h"
#include "tests/support/AllocationProbe.h"
#include "tests/support/PieceSource.h"
#include "tests/support/ReadAll.h"
#include "tools/bmp/BmpWriter.h"
#include "tools/bmp/LittleEndian.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Graphics::BmpImage;
using Graphics::DecodeBmp;
using Graphics::RGB;
using Graphics::TColor;
using Bytes = std::vector<std::uint8_t>;
using Testing::AllocationProbe;
using Tools::Put16;
using Tools::Put32;

constexpr TColor K = Graphics::clBlack;
constexpr TColor W = Graphics::clWhite;
constexpr TColor R = RGB(255, 0, 0);
constexpr TColor G = RGB(0, 255, 0);
constexpr TColor B = RGB(0, 0, 255);
// Index 0 of most test palettes is red, so a pixel left untouched (black) is told apart from it.
const std::vector<TColor> kRgbw = {R, G, B, W};

enum class Header { Core12, Os2_16, Info40, Info52, Info56, Os2_64, V4, V5 };

std::uint32_t SizeOf(Header header)
{
    switch (header) {
    case Header::Core12:
        return 12;
    case Header::Os2_16:
        return 16;
    case Header::Info40:
        return 40;
    case Header::Info52:
        return 52;
    case Header::Info56:
        return 56;
    case Header::Os2_64:
        return 64;
    case Header::V4:
        return 108;
    case Header::V5:
        return 124;
    }
    // Reached only by a value that is none of the enumerators; it keeps every path returning
    // something.
    return 0;
}

// A BMP file described field by field; Build() lays it out.
struct Fixture {
    // The case tables set these fields with designated initialisers, which must follow declaration
    // order, so moving a field here means reordering every case that names it.
    Header header = Header::Info40;
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows stored top first
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::vector<TColor> palette{};
    // Set on its own, this lets a header claim a different count from the colours really written,
    // as the 300 claimed for a two-colour table does.
    std::optional<std::uint32_t> colorsUsed{}; // the palette's length unless set
    std::vector<std::uint32_t> masks{};       // inside headers of 52 bytes and more, after a 40-byte one
    std::uint32_t gap = 0;                    // bytes between the colour table and the pixels
    Bytes pixels{};                           // as stored
    std::uint16_t planes = 1;
};

void PutInfoHeader(Bytes& out, const Fixture& f, std::uint32_t size)
{
    // The file header is already in the buffer, so the final resize has to count from here and not
    // from zero.
    const std::size_t start = out.size();
    Put32(out, size);
    Put32(out, std::uint32_t(f.width));
    Put32(out, std::uint32_t(f.height));
    Put16(out, f.planes);
    Put16(out, f.bits);
    // The fields so far take exactly 16 bytes, which is the whole short OS/2 header. The six below
    // add 24 and bring the size to 40.
    if (size > 16) {
        Put32(out, f.compression);
        Put32(out, std::uint32_t(f.pixels.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, f.colorsUsed.value_or(std::uint32_t(f.palette.size())));
        Put32(out, 0);
    }
    // Three masks end at byte 52 and four at byte 56. The 64-byte OS/2 header is left out even
    // though it is long enough, so its bytes from 40 on stay zero.
    if (size >= 52 && f.header != Header::Os2_64)
        for (std::uint32_t mask : f.masks)
            Put32(out, mask);
    // Zero-fills whatever the larger headers hold beyond the fields written. It would also cut off
    // masks that do not fit, such as a fourth one in a 52-byte header.
    out.resize(start + size, 0);
}

Bytes Build(const Fixture& f)
{
    const std::uint32_t size = SizeOf(f.header);
    // Only a 40-byte header is followed by separate masks. Larger ones carry them inside, and
    // counting them here as well would move the pixel offset.
    const std::uint32_t masksAfter = size == 40 ? std::uint32_t(f.masks.size()) * 4 : 0;
    // Colour table entries are blue, green, red after a 12-byte header, with a fourth, zero byte
    // after the others.
    const std::uint32_t entry = f.header == Header::Core12 ? 3 : 4;
    // Where the pixels begin, counted from the start of the file. A 40-byte header with two
    // colours and a gap of 6 gives 14 + 40 + 0 + 8 + 6 = 68. The order of the terms matches the
    // order in which the parts are appended below.
    const std::uint32_t offset = 14 + size + masksAfter + std::uint32_t(f.palette.size()) * entry + f.gap;
    Bytes out = {'B', 'M'};
    Put32(out, offset + std::uint32_t(f.pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    if (f.header == Header::Core12) {
        Put32(out, 12);
        // This header has 16-bit sizes, so 65535 is the largest it can state, and a negative
        // height for rows stored top first does not survive the narrowing.
        Put16(out, std::uint32_t(f.width));
        Put16(out, std::uint32_t(f.height));
        Put16(out, f.planes);
        Put16(out, f.bits);
    } else {
        PutInfoHeader(out, f, size);
    }
    if (masksAfter > 0)
        for (std::uint32_t mask : f.masks)
            Put32(out, mask);
    for (TColor color : f.palette) {
        out.insert(out.end(), {Graphics::GetBValue(color), Graphics::GetGValue(color), Graphics::GetRValue(color)});
        if (entry == 4)
            out.push_back(0);
    }
    // The filler is not zero, so a decoder that ignores the offset and reads straight after the
    // table gets index 0xEE, far past a two-colour palette, and the case fails.
    out.resize(out.size() + f.gap, 0xEE);
    out.insert(out.end(), f.pixels.begin(), f.pixels.end());
    return out;
}

// Stored rows, each padded to a 4-byte boundary.
Bytes Rows(std::initializer_list<Bytes> rows)
{
    Bytes out;
    for (const Bytes& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // Rounds the running total and not the single row. That works because the total is already
        // a multiple of 4 before each row: 9 bytes become 12, and a second row of 9 takes 21 to
        // 24.
        out.resize((out.size() + 3) & ~std::size_t(3), 0);
    }
    return out;
}

// Adds no padding, so an odd number of 16-bit pixels in a row has to be wrapped in Rows(). 32-bit
// values always end on the boundary and need no wrapping.
Bytes Le16(std::initializer_list<std::uint16_t> values)
{
    Bytes out;
    for (std::uint16_t value : values)
        Put16(out, value);
    return out;
}

Bytes Le32(std::initializer_list<std::uint32_t> values)
{
    Bytes out;
    for (std::uint32_t value : values)
        Put32(out, value);
    return out;
}

struct DecodeCase {
    std::string name;
    Fixture fixture;
    // The decoded size. It stays positive where the fixture's height is negative.
    int width;
    int height;
    std::vector<TColor> expected; // top row first
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Failures then show the case name and not a dump of the structure.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

void ExpectPixels(const BmpImage& image, int width, int height, const std::vector<TColor>& expected)
{
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    // ASSERT leaves this function at once, so the loop never indexes past a pixel buffer of the
    // wrong length. The caller still carries on.
    ASSERT_EQ(image.pixels.size(), expected.size());
    // EXPECT lets the loop go on, so one run lists every wrong pixel. For an empty image the body
    // is never entered, and the division by a width of 0 never happens.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(image.pixels[i], expected[i]) << "x " << i % std::size_t(width) << ", y " << i / std::size_t(width);
}

// A frame of another size decoded before, bigger than any case here: none of
// its pixels may show through where the file writes none.
BmpImage StaleImage()
{
    constexpr int width = 9, height = 7;
    return {width, height, width, height, K, std::vector<TColor>(width * height, RGB(0x5A, 0x5B, 0x5C))};
}

// Into a new image and into a reused one, with the same outcome.
void ExpectDecodes(const Bytes& file, int width, int height, const std::vector<TColor>& expected)
{
    {
        // The inner block ends this trace before the next begins; otherwise failures of the reused
        // image would carry both labels.
        SCOPED_TRACE("new image");
        ExpectPixels(DecodeBmp(file), width, height, expected);
    }
    SCOPED_TRACE("reused image");
    BmpImage image = StaleImage();
    DecodeBmp(file, image);
    ExpectPixels(image, width, height, expected);
}

// Stored rows run bottom first, so the last row in .pixels is the first in the expected list. In
// Core1Bit, 0x60 starts with bits 011 and gives R, G, G on top, while 0xA0 starts with 101 and
// gives G, R, G below. Mask fields of fewer than eight bits are scaled to the full range: 16 of 31
// becomes 132, 32 of 63 becomes 130, and 8 of 15 becomes 136. Wider ones are scaled down, so 512
// of 1023 becomes 128 and 1 becomes 0.
const DecodeCase kDecodeCases[] = {
    {"Core1Bit", {.header = Header::Core12, .width = 3, .height = 2, .bits = 1, .palette = {R, G},
                  .pixels = Rows({{0xA0}, {0x60}})},
     3, 2, {R, G, G, G, R, G}},
    {"Info2Bit", {.width = 5, .height = 2, .bits = 2, .palette = kRgbw, .pixels = Rows({{0x1B, 0x00}, {0xE4, 0xC0}})},
     5, 2, {W, B, G, R, W, R, G, B, W, R}},
    {"Info4BitShortTable", {.width = 3, .height = 2, .bits = 4, .palette = {R, G, B},
                            .pixels = Rows({{0x01, 0x20}, {0x21, 0x00}})},
     3, 2, {B, G, R, R, G, B}},
    {"Info8BitTopDown", {.width = 3, .height = -2, .bits = 8, .palette = {R, G, B}, .pixels = Rows({{0, 1, 2}, {2, 2, 0}})},
     3, 2, {R, G, B, B, B, R}},
    {"Info8BitPixelsAfterGap", {.width = 1, .height = 2, .bits = 8, .palette = {R, G}, .gap = 6,
                                .pixels = Rows({{1}, {0}})},
     1, 2, {R, G}},
    {"Os2Short4Bit", {.header = Header::Os2_16, .width = 3, .height = 1, .bits = 4, .palette = kRgbw,
                      .pixels = Rows({{0x32, 0x10}})},
     3, 1, {W, B, G}},
    {"Os2Long8Bit", {.header = Header::Os2_64, .width = 2, .height = 1, .bits = 8, .palette = kRgbw,
                     .pixels = Rows({{3, 1}})},
     2, 1, {W, G}},
    {"V5_8Bit", {.header = Header::V5, .width = 3, .height = 1, .bits = 8, .palette = kRgbw, .pixels = Rows({{2, 0, 3}})},
     3, 1, {B, R, W}},
    {"Rgb16Default555", {.width = 3, .height = 2, .bits = 16,
                         .pixels = Rows({Le16({0x7C00, 0x03E0, 0x001F}), Le16({0x4210, 0x0000, 0x7FFF})})},
     3, 2, {RGB(132, 132, 132), K, W, R, G, B}},
    {"Rgb16BitFields565AfterHeader", {.width = 3, .height = 1, .bits = 16, .compression = 3,
                                      .masks = {0xF800, 0x07E0, 0x001F}, .pixels = Rows({Le16({0xF800, 0x0400, 0x001F})})},
     3, 1, {R, RGB(0, 130, 0), B}},
    {"Rgb16BitFields444InHeader52", {.header = Header::Info52, .width = 2, .height = 1, .bits = 16, .compression = 3,
                                     .masks = {0x0F00, 0x00F0, 0x000F}, .pixels = Rows({Le16({0x0F00, 0x0080})})},
     2, 1, {R, RGB(0, 136, 0)}},
    {"Rgb24BottomUp", {.width = 3, .height = 2,
                       .pixels = Rows({{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 0, 0, 0, 255, 255, 255}})},
     3, 2, {RGB(3, 2, 1), K, W, B, G, R}},
    {"Rgb24TopDown", {.width = 3, .height = -2,
                      .pixels = Rows({{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 0, 0, 0, 255, 255, 255}})},
     3, 2, {B, G, R, RGB(3, 2, 1), K, W}},
    {"Rgb32Default", {.width = 2, .height = 2, .bits = 32,
                      .pixels = Le32({0xFF112233, 0x00FF0000, 0x0000FF00, 0x000000FF})},
     2, 2, {G, B, RGB(0x11, 0x22, 0x33), R}},
    {"Rgb32BitFields1010102InHeader56", {.header = Header::Info56, .width = 2, .height = 1, .bits = 32, .compression = 3,
                                         .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
                                         .pixels = Le32({0x200FFC01, 0x3FF00000})},
     2, 1, {RGB(128, 255, 0), R}},
    {"Rgb32BitFieldsXbgrInV4", {.header = Header::V4, .width = 2, .height = 1, .bits = 32, .compression = 3,
                                .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, .pixels = Le32({0x000000FF, 0x00332211})},
     2, 1, {R, RGB(0x11, 0x22, 0x33)}},
    {"Rgb32AlphaBitFieldsAfterHeader", {.width = 2, .height = 1, .bits = 32, .compression = 6,
                                        .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                                        .pixels = Le32({0x80FF0000, 0xFF0000FF})},
     2, 1, {R, B}},
    // Row 0: a run. Row 1: a literal of three with its pad byte, then a run. Row 2: a move right, one pixel, the end.
    {"Rle8", {.width = 5, .height = 3, .bits = 8, .compression = 1, .palette = kRgbw,
              .pixels = {5, 1, 0, 0, 0, 3, 2, 3, 0, 0, 2, 1, 0, 0, 0, 2, 2, 0, 1, 3, 0, 1}},
     5, 3, {K, K, W, K, K, B, W, R, G, G, G, G, G, G, G}},
    {"Rle8TopDown", {.width = 2, .height = -2, .bits = 8, .compression = 1, .palette = kRgbw,
                     .pixels = {2, 0, 0, 0, 2, 1, 0, 1}},
     2, 2, {R, R, G, G}},
    // Row 0: a run alternating two nibbles. Row 1: a literal of five nibbles in three bytes and one pad byte.
    {"Rle4", {.width = 5, .height = 2, .bits = 4, .compression = 2, .palette = kRgbw,
              .pixels = {5, 0x12, 0, 0, 0, 5, 0x30, 0x12, 0x30, 0, 0, 1}},
     5, 2, {W, R, G, B, W, G, B, G, B, G}},
    {"ZeroByZeroIsEmpty", {.width = 0, .height = 0, .bits = 24}, 0, 0, {}},
};

// One test body serves several tables; each INSTANTIATE_TEST_SUITE_P below attaches another under
// its own prefix.
class Decodes : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decodes, EveryPixel)
{
    const DecodeCase& c = GetParam();
    ExpectDecodes(Build(c.fixture), c.width, c.height, c.expected);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within its table.
INSTANTIATE_TEST_SUITE_P(BmpReader, Decodes, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return info.param.name; });

// Mended input: what a broken but harmless file decodes to.
const DecodeCase kMendedCases[] = {
    {"PaletteIndexPastTableIsBlack", {.width = 3, .height = 1, .bits = 8, .palette = {R, G}, .pixels = Rows({{0, 1, 200}})},
     3, 1, {R, G, K}},
    {"ColorsUsedPastDepthIsCapped", {.width = 2, .height = 1, .bits = 1, .palette = {R, G}, .colorsUsed = 300,
                                     .pixels = Rows({{0x40}})},
     2, 1, {R, G}},
    // Pixels that would overlap the palette's declared length: the table stops where they start.
    {"TableTrimmedToPixelOffset", {.header = Header::Core12, .width = 2, .height = 1, .bits = 8, .palette = {R, G},
                                   .pixels = Rows({{1, 0}})},
     2, 1, {G, R}},
    {"EmptyMaskReadsZero", {.width = 1, .height = 1, .bits = 32, .compression = 3, .masks = {0, 0xFF00, 0xFF},
                            .pixels = Le32({0xFFFFFFFF})},
     1, 1, {RGB(0, 255, 255)}},
    {"OverlappingMasksEachRead", {.width = 1, .height = 1, .bits = 32, .compression = 3, .masks = {0xFF, 0xFF, 0xFF00},
                                  .pixels = Le32({0x1280})},
     1, 1, {RGB(0x80, 0x80, 0x12)}},
    {"SixteenBitMaskPastTheWord", {.width = 1, .height = 1, .bits = 16, .compression = 3,
                                   .masks = {0xFFFF0000, 0xFF00, 0xFF}, .pixels = Le16({0x1234})},
     1, 1, {RGB(0, 0x12, 0x34)}},
    // A run of ten in a row of three is clipped, it does not spill into the next row.
    {"RleRunPastRowEndClipped", {.width = 3, .height = 2, .bits = 8, .compression = 1, .palette = kRgbw,
                                 .pixels = {10, 1, 0, 0, 1, 2, 0, 1}},
     3, 2, {B, K, K, G, G, G}},
    {"RleLiteralPastRowEndClipped", {.width = 2, .height = 1, .bits = 4, .compression = 2, .palette = kRgbw,
                                     .pixels = {0, 4, 0x12, 0x30, 0, 1}},
     2, 1, {G, B}},
    {"RleDeltaPastRowEndClipped", {.width = 3, .height = 2, .bits = 8, .compression = 1, .palette = kRgbw,
                                   .pixels = {1, 3, 0, 2, 200, 0, 2, 1, 0, 0, 1, 2, 0, 1}},
     3, 2, {B, K, K, W, K, K}},
    {"RleDeltaPastImageEndStops", {.width = 2, .height = 2, .bits = 8, .compression = 1, .palette = kRgbw,
                                   .pixels = {2, 3, 0, 2, 0, 200, 2, 1, 0, 0, 2, 1}},
     2, 2, {K, K, W, W}},
    {"RleWithoutEndStopsAtLastRow", {.width = 1, .height = 2, .bits = 8, .compression = 1, .palette = kRgbw,
                                     .pixels = {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0, 1, 3}},
     1, 2, {B, G}},
};

// The trimmed table works out like this: 8-bit pixels after a 12-byte header imply 256 colours of
// 3 bytes, or 768 bytes, but the pixel offset is 14 + 12 + 6 = 32, which leaves room for two. In
// the clipped run, ten pixels fill the bottom row of three and the other seven are dropped, so the
// row above starts at x = 0 with its single B.
INSTANTIATE_TEST_SUITE_P(Mended, Decodes, testing::ValuesIn(kMendedCases),
                         [](const auto& info) { return info.param.name; });

// Works on its own copy, so the shared file stays whole. The size must not exceed the file's,
// since resize would then append zeros and not cut.
Bytes Cut(Bytes file, std::size_t size)
{
    file.resize(size);
    return file;
}

// Overwrites four bytes in little-endian order in a copy of the file. The position is not checked,
// so all four bytes must lie inside the file. The tests patch 10 for the pixel offset, 14 for the
// header size and 34 for the image size.
Bytes With32(Bytes file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    return file;
}

// Each row is 9 bytes padded to 12, so the file is 54 + 24 = 78 bytes. The bottom row reads B, G,
// R and the top row is all red.
const Fixture kRgb24 = {.width = 3, .height = 2, .pixels = Rows({{255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 0, 255, 0, 0, 255, 0, 0, 255}})};
// The full table of 256 colours takes 1024 bytes, long enough for a cut to land well inside it.
const Fixture kPal8 = {.width = 2, .height = 1, .bits = 8, .palette = std::vector<TColor>(256, W), .pixels = Rows({{0, 1}})};

TEST(BmpReader, EmptyInputIsAnEmptyImage)
{
    // No bytes at all is not an error, unlike a single byte, which raises the read error. The
    // reused image must lose its old size too.
    ExpectDecodes({}, 0, 0, {});
}

// Pixel data cut short: every pixel the file does not reach is black, in rows
// cut in the middle and in the rows after them.
struct CutCase {
    std::string name;
    Fixture fixture;
    // Counted from the first stored pixel byte, row padding included: 12 + 4 keeps a whole padded
    // 24-bit row, one pixel and one byte more.
    std::size_t pixelBytes; // kept of the stored pixels
    std::vector<TColor> expected; // top row first
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

// A pixel counts only when all its bytes are there. Seven bytes of a 24-bit row hold two pixels
// and a stray byte, so the third is black; five bytes of 16-bit pixels hold two and a half, so
// again the third is black. One byte of a 1-bit row still yields eight pixels. One byte of a
// run-length stream is half a pair and draws nothing.
const CutCase kCutCases[] = {
    // The bottom row whole, then one pixel and one byte of the next.
    {"Rgb24", kRgb24, 12 + 4, {R, K, K, B, G, R}},
    {"Rgb24InFirstRow", kRgb24, 7, {K, K, K, B, G, K}},
    {"Indexed8", {.width = 3, .height = 2, .bits = 8, .palette = kRgbw, .pixels = Rows({{0, 1, 2}, {3, 3, 3}})},
     4 + 2, {W, W, K, R, G, B}},
    {"Indexed1InSecondByte", {.width = 9, .height = 1, .bits = 1, .palette = {R, G}, .pixels = Rows({{0xFF, 0x80}})},
     1, {G, G, G, G, G, G, G, G, K}},
    {"Plain32", {.width = 2, .height = 2, .bits = 32, .pixels = Le32({0xFF0000, 0xFF00, 0xFF, 0xFFFFFF})},
     8 + 6, {B, K, R, G}},
    {"Masked16", {.width = 3, .height = 1, .bits = 16, .pixels = Rows({Le16({0x7C00, 0x03E0, 0x001F})})},
     5, {R, G, K}},
    {"Masked32", {.width = 2, .height = 1, .bits = 32, .compression = 3, .masks = {0xFF, 0xFF00, 0xFF0000},
                  .pixels = Le32({0xFF, 0xFF00})},
     4, {R, K}},
    // Inside a literal of three, after its first pixel.
    {"Rle8InLiteral", {.width = 4, .height = 2, .bits = 8, .compression = 1, .palette = kRgbw,
                       .pixels = {4, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 1}},
     7, {B, K, K, K, G, G, G, G}},
    {"Rle4BeforeAnyRun", {.width = 2, .height = 2, .bits = 4, .compression = 2, .palette = kRgbw,
                          .pixels = {2, 0x11, 0, 0, 2, 0x22, 0, 1}},
     1, {K, K, K, K}},
};

class CutShort : public testing::TestWithParam<CutCase> {};

TEST_P(CutShort, TheRestIsBlack)
{
    const CutCase& c = GetParam();
    const Bytes file = Build(c.fixture);
    const int height = c.fixture.height < 0 ? -c.fixture.height : c.fixture.height;
    // Build() puts the pixels last, so the file size less their length is where they begin. For
    // kRgb24 cut at 12 + 4 that is 78 - 24 + 16 = 70 bytes kept.
    ExpectDecodes(Cut(file, file.size() - c.fixture.pixels.size() + c.pixelBytes), c.fixture.width, height, c.expected);
}

// However much of it is there, the headers say where the file should end:
// uncompressed rows by their own size, a run-length stream by the stated
// image size, and nothing where that is not stated.
TEST_P(CutShort, SaysWhereTheFileShouldEnd)
{
    const CutCase& c = GetParam();
    const Bytes file = Build(c.fixture);
    const std::size_t cut = file.size() - c.fixture.pixels.size() + c.pixelBytes;
    // The decoder sees only the shortened file, yet must report the length of the full one, so the
    // value has to come from the headers.
    EXPECT_EQ(DecodeBmp(Cut(file, cut)).pixels_end, file.size());
    const bool runLength = c.fixture.compression == 1 || c.fixture.compression == 2;
    // 14 bytes of file header, then 20 bytes of size, width, height, planes, depth and
    // compression. This fits the 40-byte header that every cut case uses; a 12-byte one would end
    // before it.
    constexpr std::size_t imageSizeField = 14 + 20;
    // With the image size set to 0, uncompressed rows can still be worked out: 54 + 2 * 12 = 78
    // for kRgb24. The length of a run-length stream cannot, and 0 stands for unknown.
    EXPECT_EQ(DecodeBmp(Cut(With32(file, imageSizeField, 0), cut)).pixels_end, runLength ? 0 : file.size())
        << "image size unstated";
}

INSTANTIATE_TEST_SUITE_P(BmpReader, CutShort, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return info.param.name; });

TEST(BmpReader, PixelsPastTheFileEndAreBlack)
{
    // Byte 10 holds the pixel offset. 5000 lies far beyond the 78-byte file, which is treated like
    // pixel data cut off before its first byte and is not refused.
    ExpectDecodes(With32(Build(kRgb24), 10, 5000), 3, 2, std::vector<TColor>(6, K));
}

// Read expects Core::EReadError, for files that end inside their headers, masks or colour table.
// Invalid expects Graphics::EInvalidGraphic, for values that are there but cannot be accepted.
enum class Failure { Read, Invalid };

struct ErrorCase {
    std::string name;
    Bytes file;
    Failure failure;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

Bytes Built(Fixture fixture) { return Build(fixture); }

// Takes the fixture by value and hands the copy to the change by reference, so a case can alter
// kRgb24 or kPal8 without touching the shared constant.
template <typename Change>
Bytes Changed(Fixture fixture, Change change)
{
    change(fixture);
    return Build(fixture);
}

// The cut positions follow from the layout. Headers end at 14 + 40 = 54, so 30 falls inside them.
// Three masks span 54 to 66, so 60 falls inside those, and a fourth reaches 70, so 68 cuts the
// alpha mask. With a 12-byte header the table starts at 26. In PixelsOverlapHeader the offset of
// 20 points into the header itself.
const ErrorCase kErrorCases[] = {
    {"OneByte", {'B'}, Failure::Read},
    {"ShorterThanFileHeader", Cut(Build(kRgb24), 13), Failure::Read},
    {"FileHeaderOnly", Cut(Build(kRgb24), 14), Failure::Read},
    {"CutInInfoHeader", Cut(Build(kRgb24), 30), Failure::Read},
    {"CutInMasks", Cut(Built({.width = 1, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x7E0, 0x1F}}), 60),
     Failure::Read},
    {"CutInAlphaMask", Cut(Built({.width = 1, .height = 1, .bits = 32, .compression = 6, .masks = {0xFF0000, 0xFF00, 0xFF, 0}}), 68),
     Failure::Read},
    {"CutInColourTable", Cut(Build(kPal8), 54 + 100), Failure::Read},
    {"CutInCoreColourTable", Cut(Changed(kPal8, [](Fixture& f) { f.header = Header::Core12; }), 26 + 30), Failure::Read},
    {"NotBM", [] { Bytes file = Build(kRgb24); file[1] = 'A'; return file; }(), Failure::Invalid},
    {"NoPlanes", Changed(kRgb24, [](Fixture& f) { f.planes = 0; }), Failure::Invalid},
    {"TwoPlanes", Changed(kRgb24, [](Fixture& f) { f.planes = 2; }), Failure::Invalid},
    {"HeaderSize66", With32(Build(kRgb24), 14, 66), Failure::Invalid},
    {"HeaderSize8", With32(Build(kRgb24), 14, 8), Failure::Invalid},
    {"HeaderSizeHuge", With32(Build(kRgb24), 14, 0xFFFFFFF0), Failure::Invalid},
    {"ThreeBits", Changed(kRgb24, [](Fixture& f) { f.bits = 3; }), Failure::Invalid},
    {"ZeroBits", Changed(kRgb24, [](Fixture& f) { f.bits = 0; }), Failure::Invalid},
    {"SixtyFourBits", Changed(kRgb24, [](Fixture& f) { f.bits = 64; }), Failure::Invalid},
    {"Jpeg", Changed(kRgb24, [](Fixture& f) { f.compression = 4; }), Failure::Invalid},
    {"Png", Changed(kRgb24, [](Fixture& f) { f.compression = 5; }), Failure::Invalid},
    {"UnknownCompression", Changed(kRgb24, [](Fixture& f) { f.compression = 7; }), Failure::Invalid},
    {"Rle8On24Bits", Changed(kRgb24, [](Fixture& f) { f.compression = 1; }), Failure::Invalid},
    {"Rle4On8Bits", Changed(kPal8, [](Fixture& f) { f.compression = 2; }), Failure::Invalid},
    {"BitFieldsOn24Bits", Changed(kRgb24, [](Fixture& f) { f.compression = 3; f.masks = {0xFF, 0xFF00, 0xFF0000}; }),
     Failure::Invalid},
    {"BitFieldsOn8Bits", Changed(kPal8, [](Fixture& f) { f.compression = 3; }), Failure::Invalid},
    {"Os2Huffman", Changed(kRgb24, [](Fixture& f) { f.header = Header::Os2_64; f.bits = 1; f.compression = 3; }),
     Failure::Invalid},
    {"PixelsOverlapHeader", With32(Build(kRgb24), 10, 20), Failure::Invalid},
};

class Refuses : public testing::TestWithParam<ErrorCase> {};

TEST_P(Refuses, WithTheLoadersErrorAndMessage)
{
    const ErrorCase& c = GetParam();
    // Each branch catches only the type it expects. An exception that does not match leaves the
    // body, and GoogleTest reports it as a failure.
    if (c.failure == Failure::Read) {
        try {
            DecodeBmp(c.file);
            FAIL() << "decoded";
        } catch (const Core::EReadError& e) {
            EXPECT_EQ(e.Message(), Core::SReadError);
        }
    } else {
        try {
            DecodeBmp(c.file);
            FAIL() << "decoded";
        } catch (const Graphics::EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), Graphics::SInvalidBitmap);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BmpReader, Refuses, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return info.param.name; });

// Runs during static initialisation, because kHostileCases calls it, so the suite file is read
// before any test starts. The build has to define BMPSUITE_DIR.
Bytes SuiteFile(const char* name)
{
    return Testing::ReadAll(std::filesystem::path(BMPSUITE_DIR) / name);
}

// Headers only, with no colour table and no pixels: 54 bytes that can claim any size. Without
// pixel data, only the claimed dimensions can decide how much memory is asked for.
Bytes Sized(std::int32_t width, std::int32_t height, std::uint16_t bits = 24)
{
    return Build({.width = width, .height = height, .bits = bits});
}

// Sizes that are contradictory or too big: refused as not valid, and before
// any block bigger than the file itself is asked for.
const ErrorCase kHostileCases[] = {
    {"Huge65536Square", Sized(65536, 65536), Failure::Invalid},
    {"Huge3000000By2000000", Sized(3000000, 2000000), Failure::Invalid},
    {"SuiteReallyBig", SuiteFile("b/reallybig.bmp"), Failure::Invalid},
    {"JustPastTheCap", Sized(8192, 8193, 1), Failure::Invalid},
    {"NegativeWidth", Sized(-3, 2), Failure::Invalid},
    {"ZeroWidth", Sized(0, 2), Failure::Invalid},
    {"ZeroHeight", Sized(2, 0), Failure::Invalid},
    {"MostNegativeHeight", Sized(2, INT_MIN), Failure::Invalid},
    {"StrideOverflows", Sized(INT_MAX, 1, 32), Failure::Invalid},
    {"CoreHeaderTooBig", Built({.header = Header::Core12, .width = 65535, .height = 65535}), Failure::Invalid},
};

// Several of these sizes sit where plain 32-bit arithmetic breaks: 65536 * 65536 wraps to 0,
// INT_MAX pixels of 4 bytes need about 8.6 billion bytes, and INT_MIN has no positive counterpart
// in an int.
INSTANTIATE_TEST_SUITE_P(Hostile, Refuses, testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return info.param.name; });

class RefusesUnallocated : public testing::TestWithParam<ErrorCase> {};

TEST_P(RefusesUnallocated, NothingBigIsAllocated)
{
    // An empty file decodes to an empty image without throwing, so a suite file that came back
    // empty would fail below for a misleading reason.
    ASSERT_FALSE(GetParam().file.empty());
    // Created only after the case data is in place, directly before the decode it measures.
    AllocationProbe probe;
    EXPECT_THROW(DecodeBmp(GetParam().file), Graphics::EInvalidGraphic);
    EXPECT_LT(probe.Largest(), std::size_t(4096));
}

INSTANTIATE_TEST_SUITE_P(Hostile, RefusesUnallocated, testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return info.param.name; });

// Bounded by a frame view, a decode refuses the same files with the same
// error, and allocates nothing big for the hostile ones first.
class WindowedRefuses : public testing::TestWithParam<ErrorCase> {};

TEST_P(WindowedRefuses, AsAWholeDecodeDoes)
{
    const ErrorCase& c = GetParam();
    Testing::PieceSource source(c.file);
    BmpImage image;
    // Comes after the source and the image, so that setting them up stays out of the measurement.
    AllocationProbe probe;
    try {
        Graphics::DecodeBmp(source, {128, 80}, image);
        // Reached only when nothing was thrown. Both handlers below compare the case's expected
        // failure, so the wrong kind of error is reported as a mismatch and does not escape the
        // test.
        FAIL() << "decoded";
    } catch (const Core::EReadError& e) {
        EXPECT_EQ(c.failure, Failure::Read);
        EXPECT_EQ(e.Message(), Core::SReadError);
    } catch (const Graphics::EInvalidGraphic& e) {
        EXPECT_EQ(c.failure, Failure::Invalid);
        EXPECT_EQ(e.Message(), Graphics::SInvalidBitmap);
    }
    // A source may need a block as large as the file, so the limit grows with it. For small files
    // 4096 applies, as in the whole decode.
    EXPECT_LT(probe.Largest(), std::max<std::size_t>(c.file.size() + 1, 4096));
}

INSTANTIATE_TEST_SUITE_P(BmpReader, WindowedRefuses, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return info.param.name; });
// The same body runs over both tables, which holds the windowed decode to the same refusals as the
// whole one.
INSTANTIATE_TEST_SUITE_P(Hostile, WindowedRefuses, testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return info.param.name; });

// A control for the upper limits above: a probe that recorded nothing would pass them all. The
// 54-byte file still decodes to 10,000 colours, which exceeds 4096 bytes whatever the size of a
// colour.
TEST(BmpReader, ProbeSeesTheImageBuffer)
{
    AllocationProbe probe;
    DecodeBmp(Sized(100, 100));
    EXPECT_GE(probe.Largest(), std::size_t(100 * 100 * sizeof(TColor)));
}

TEST(BmpReader, DecodingAgainIntoTheSameImageAllocatesNothing)
{
    // One file without a colour table and one with 256 entries, so neither the pixel buffer nor
    // the palette may cost an allocation the second time.
    for (const Bytes& file : {Sized(100, 100), Build(kPal8)}) {
        BmpImage image;
        DecodeBmp(file, image);
        // Starts after the first decode, which is allowed to allocate; only the repeat has to
        // manage without.
        AllocationProbe probe;
        DecodeBmp(file, image);
        EXPECT_EQ(probe.Count(), 0u);
    }
}

}

// 24-bit rows go through vector loops of four and eight pixels with a tail;
// every width up to a few steps of each must come out whole.
TEST(BmpReader, TwentyFourBitRowsOfEveryWidthDecodeWhole)
{
    // Row padding varies with the width too: one pixel takes 3 bytes and 1 of padding, while 40
    // pixels take 120 and none.
    for (int width = 1; width <= 40; ++width) {
        std::vector<TColor> pixels;
        for (int i = 0; i < width * 2; ++i)
            pixels.push_back(RGB(std::uint8_t(i * 7 + 1), std::uint8_t(i * 13 + 2), std::uint8_t(255 - i)));
        ExpectPixels(DecodeBmp(Tools::EncodeBmp24(width, 2, pixels)), width, 2, pixels);
        // ExpectPixels can only leave itself on a failure, so the loop checks here and stops at
        // the first width that goes wrong, naming it.
        if (HasFailure())
            FAIL() << "width " << width;
    }
}
