/*
 * Builds a synthetic palette picture and writes it as in-memory BMP files for timing a reader. One
 * set of indices feeds the 8-bit and RLE8 encoders directly, while the 32-bit one takes colours
 * already looked up in the palette, so the results can be checked against the same pixels. Rows
 * are held top first and written bottom first. The headers lead the output and carry the size of
 * the pixel data.
 */
#include "bench/bmp_reader/BmpEncoders.h"

#include "tools/bmp/BmpWriter.h"

namespace Bench {

namespace {

    constexpr std::uint32_t kBiRle8 = 1;

    // One row in encoded mode: runs of three or more as (count, index), anything
    // shorter gathered into literal stretches (0, count, indices, pad to even).
    void EncodeRleRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out)
    {
        // Length of the run starting at `at`, capped at 255 because the count is one byte: 300
        // equal pixels become runs of 255 and 45.
        auto runAt = [&](std::size_t at) {
            std::size_t end = at;
            while (end < row.size() && end - at < 255 && row[end] == row[at])
                ++end;
            return end - at;
        };
        std::size_t x = 0;
        while (x < row.size()) {
            std::size_t run = runAt(x);
            if (run >= 3) {
                out.insert(out.end(), { std::uint8_t(run), row[x] });
                x += run;
                continue;
            }
            std::size_t end = x;
            // Steps over whole short runs, so a run of two met after 254 pixels takes the stretch
            // to 256; the cap below leaves the last pixel to the next round.
            while (end < row.size() && end - x < 255 && runAt(end) < 3)
                end += runAt(end);
            const std::size_t count = std::min<std::size_t>(end - x, 255);
            // After a 0 byte, the values 0, 1 and 2 are escape codes (end of line, end of bitmap,
            // delta), so one or two pixels go out as runs of one.
            if (count < 3) {
                for (std::size_t i = 0; i < count; ++i)
                    out.insert(out.end(), { 1, row[x + i] });
            } else {
                out.insert(out.end(), { 0, std::uint8_t(count) });
                out.insert(out.end(), row.begin() + std::ptrdiff_t(x), row.begin() + std::ptrdiff_t(x + count));
                if (count % 2 == 1)
                    out.push_back(0);
            }
            x += count;
        }
    }

}

IndexedPicture IndexedPicture::Make(int width, int height)
{
    IndexedPicture picture { width, height, {}, {} };
    for (int i = 0; i < 256; ++i)
        picture.palette.push_back(Graphics::RGB(std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)));
    picture.indices.reserve(std::size_t(width) * std::size_t(height));
    // Of every 64 columns, the first 48 hold runs of eight and the last 16 step by 7, wrapping at
    // 256.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.indices.push_back(x % 64 < 48 ? std::uint8_t(x / 8 + y / 4 * 3) : std::uint8_t(x * 7 + y * 13));
    return picture;
}

std::vector<Graphics::TColor> IndexedPicture::Colors() const
{
    std::vector<Graphics::TColor> colors;
    colors.reserve(indices.size());
    for (std::uint8_t index : indices)
        colors.push_back(palette[index]);
    return colors;
}

std::vector<std::uint8_t> EncodeBmp8(const IndexedPicture& picture)
{
    const std::uint32_t stride = Tools::BmpStride(picture.width, 8);
    auto out = Tools::BmpHeaders(
        { picture.width, picture.height, 8, 0, 256, stride * std::uint32_t(picture.height) }, picture.palette);
    for (int y = picture.height - 1; y >= 0; --y) {
        const auto row = picture.indices.begin() + std::ptrdiff_t(y) * picture.width;
        out.insert(out.end(), row, row + picture.width);
        // BMP rows end on a four-byte boundary: a row of five pixels takes three zero bytes.
        out.resize(out.size() + stride - std::uint32_t(picture.width), 0);
    }
    return out;
}

std::vector<std::uint8_t> EncodeBmpRle8(const IndexedPicture& picture)
{
    // Encoded before the headers are made, since they hold the compressed size.
    std::vector<std::uint8_t> pixels;
    for (int y = picture.height - 1; y >= 0; --y) {
        EncodeRleRow(
            std::span(picture.indices).subspan(std::size_t(y) * std::size_t(picture.width), std::size_t(picture.width)),
            pixels);
        pixels.insert(pixels.end(), { 0, 0 }); // end of line
    }
    pixels.insert(pixels.end(), { 0, 1 }); // end of bitmap
    auto out = Tools::BmpHeaders(
        { picture.width, picture.height, 8, kBiRle8, 256, std::uint32_t(pixels.size()) }, picture.palette);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<std::uint8_t> EncodeBmp32(int width, int height, std::span<const Graphics::TColor> pixels)
{
    auto out = Tools::BmpHeaders({ width, height, 32, 0, 0, Tools::BmpStride(width, 32) * std::uint32_t(height) });
    for (int y = height - 1; y >= 0; --y) {
        // Four bytes a pixel need no row padding. `pixels` must hold at least width * height
        // colours.
        for (Graphics::TColor color : pixels.subspan(std::size_t(y) * std::size_t(width), std::size_t(width))) {
            out.push_back(Graphics::GetBValue(color));
            out.push_back(Graphics::GetGValue(color));
            out.push_back(Graphics::GetRValue(color));
            out.push_back(0);
        }
    }
    return out;
}

}
