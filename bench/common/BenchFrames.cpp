/*
 * Paints numbered test frames and saves them under the names the player looks for, both sides
 * taking folder and file name from EffectFiles. A frame's picture depends on its number alone.
 */
#include "bench/common/BenchFrames.h"

#include "app/EffectFiles.h"
#include "tools/bmp/BmpWriter.h"

#include <fstream>
#include <stdexcept>

namespace Bench {

std::vector<Graphics::TColor> FramePixels(int number)
{
    constexpr int kBarWidth = 12;
    std::vector<Graphics::TColor> pixels(std::size_t(kFrameWidth) * kFrameHeight, Graphics::clFuchsia);
    // The bar moves 7 pixels a frame and wraps: frame 18 starts at 126 and covers columns 126, 127
    // and 0 to 9.
    const int left = (number * 7) % kFrameWidth;
    // Wraps at 256: frame 7 gives 259, kept as 3.
    const auto shade = std::uint8_t(number * 37);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = left; x < left + kBarWidth; ++x)
            pixels[std::size_t(y) * kFrameWidth + std::size_t(x % kFrameWidth)] = Graphics::RGB(shade, 255 - shade, 64);
    return pixels;
}

void WriteEffect(const std::filesystem::path& directory, int count)
{
    const std::filesystem::path folder = directory / EffectFolder;
    std::filesystem::create_directories(folder);
    for (int number = 1; number <= count; ++number) {
        const std::string name = FrameFileName(number);
        const auto bytes = Tools::EncodeBmp24(kFrameWidth, kFrameHeight, FramePixels(number));
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + (folder / name).string());
    }
}

}
