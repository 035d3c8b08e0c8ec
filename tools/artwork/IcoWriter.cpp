/*
 * Wraps a finished BMP file as a one-image icon. EncodeIco checks the headers, reads size and
 * depth from them, writes the icon directory, copies everything after the BMP file header, then
 * patches the height and appends the mask.
 */
#include "tools/artwork/IcoWriter.h"

#include "tools/bmp/BmpWriter.h"
#include "tools/bmp/LittleEndian.h"

#include <stdexcept>

namespace Tools {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = kBmpHeadersSize - kFileHeaderSize;
constexpr std::uint32_t kIconDirectorySize = 6 + 16;

// Starts at the highest byte and shifts down to the lowest: 20 01 (hex) becomes 0x0120. The caller
// makes sure the bytes exist.
std::uint32_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[offset + std::size_t(i)];
    return value;
}

}

// An icon's image is the BMP's info header, colour table and pixels, with the
// height doubled to cover the transparency mask that follows the pixels.
std::vector<std::uint8_t> EncodeIco(std::span<const std::uint8_t> bmpFile)
{
    // The length is tested first, since the reads that follow index into both headers.
    if (bmpFile.size() < kFileHeaderSize + kInfoHeaderSize || bmpFile[0] != 'B' || bmpFile[1] != 'M' ||
        readLittleEndian(bmpFile, kFileHeaderSize, 4) != kInfoHeaderSize)
        throw std::invalid_argument("EncodeIco: not a BMP file with a plain info header");
    const std::uint32_t width = readLittleEndian(bmpFile, kFileHeaderSize + 4, 4);
    const std::uint32_t height = readLittleEndian(bmpFile, kFileHeaderSize + 8, 4);
    const std::uint32_t bitCount = readLittleEndian(bmpFile, kFileHeaderSize + 14, 2);
    // A top-down BMP has a negative height, which reads as a huge unsigned number and is refused
    // here too.
    if (width == 0 || width > 256 || height == 0 || height > 256)
        throw std::invalid_argument("EncodeIco: an icon is 1 to 256 pixels each way, bottom-up");
    // One mask bit per pixel, with rows padded to four bytes: width 32 takes 4 bytes, width 33
    // takes 8.
    const std::uint32_t maskStride = (width + 31) / 32 * 4;
    const auto image = bmpFile.subspan(kFileHeaderSize);
    const std::uint32_t imageSize = std::uint32_t(image.size()) + maskStride * height;

    std::vector<std::uint8_t> out;
    Put16(out, 0); // reserved
    Put16(out, 1); // an icon, not a cursor
    Put16(out, 1); // one image
    out.push_back(std::uint8_t(width % 256)); // 256 is stored as 0
    out.push_back(std::uint8_t(height % 256));
    out.push_back(std::uint8_t(bitCount < 8 ? 1u << bitCount : 0)); // colours in the table
    out.push_back(0);
    Put16(out, 1); // planes
    Put16(out, bitCount);
    Put32(out, imageSize);
    Put32(out, kIconDirectorySize);
    // The height lies 8 bytes into the info header, so its position must be taken before the image
    // is appended.
    const std::size_t heightAt = out.size() + 8;
    out.insert(out.end(), image.begin(), image.end());
    for (int i = 0; i < 4; ++i)
        out[heightAt + std::size_t(i)] = std::uint8_t((2 * height) >> (8 * i));
    out.resize(out.size() + maskStride * height, 0); // every pixel opaque
    return out;
}

}
