#include "tools/artwork/IcoWriter.h"

#include <stdexcept>

namespace Tools {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kIconDirectorySize = 6 + 16;

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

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
    if (bmpFile.size() < kFileHeaderSize + kInfoHeaderSize || bmpFile[0] != 'B' || bmpFile[1] != 'M' ||
        readLittleEndian(bmpFile, kFileHeaderSize, 4) != kInfoHeaderSize)
        throw std::invalid_argument("EncodeIco: not a BMP file with a plain info header");
    const std::uint32_t width = readLittleEndian(bmpFile, kFileHeaderSize + 4, 4);
    const std::uint32_t height = readLittleEndian(bmpFile, kFileHeaderSize + 8, 4);
    const std::uint32_t bitCount = readLittleEndian(bmpFile, kFileHeaderSize + 14, 2);
    if (width == 0 || width > 256 || height == 0 || height > 256)
        throw std::invalid_argument("EncodeIco: an icon is 1 to 256 pixels each way, bottom-up");
    const std::uint32_t maskStride = (width + 31) / 32 * 4;
    const auto image = bmpFile.subspan(kFileHeaderSize);
    const std::uint32_t imageSize = std::uint32_t(image.size()) + maskStride * height;

    std::vector<std::uint8_t> out;
    putLittleEndian(out, 0, 2); // reserved
    putLittleEndian(out, 1, 2); // an icon, not a cursor
    putLittleEndian(out, 1, 2); // one image
    putLittleEndian(out, width % 256, 1);
    putLittleEndian(out, height % 256, 1);
    putLittleEndian(out, bitCount < 8 ? 1u << bitCount : 0, 1);
    putLittleEndian(out, 0, 1);
    putLittleEndian(out, 1, 2); // planes
    putLittleEndian(out, bitCount, 2);
    putLittleEndian(out, imageSize, 4);
    putLittleEndian(out, kIconDirectorySize, 4);
    const std::size_t heightAt = out.size() + 8;
    out.insert(out.end(), image.begin(), image.end());
    for (int i = 0; i < 4; ++i)
        out[heightAt + std::size_t(i)] = std::uint8_t((2 * height) >> (8 * i));
    out.resize(out.size() + maskStride * height, 0); // every pixel opaque
    return out;
}

}
