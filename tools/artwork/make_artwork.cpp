// Draws the main window's background and the program icon, and writes them as
// background.bmp, mainicon.bmp and mainicon.ico (the icon of the Windows
// executable) into the directory named on the command line.
// Run by hand; its outputs are kept in app/assets/.

#include "tools/bmp/BmpWriter.h"
#include "tools/artwork/BitmapFont.h"
#include "tools/artwork/IcoWriter.h"
#include "tools/common/FileOutput.h"
#include "tools/common/Raster.h"

#include <array>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace {

using Graphics::RGB;
using Graphics::TColor;
using Tools::PointF;
using Tools::Raster;

struct TextLine {
    std::string_view text;
    int scale;
    int gapBelow;
};

Raster drawBackground()
{
    constexpr std::array lines{
        TextLine{"FRAME", 2, 4},
        TextLine{"PLAYER", 2, 8},
        TextLine{"DEMO REEL", 1, 0},
    };
    Raster raster(128, 80, RGB(0, 0, 0));
    int blockHeight = 0;
    for (const TextLine& line : lines)
        blockHeight += Tools::kGlyphHeight * line.scale + line.gapBelow;
    int y = (raster.Height() - blockHeight) / 2;
    for (const TextLine& line : lines) {
        const int x = (raster.Width() - Tools::TextWidth(line.text, line.scale)) / 2;
        Tools::DrawText(raster, line.text, x, y, line.scale, RGB(255, 255, 0));
        y += Tools::kGlyphHeight * line.scale + line.gapBelow;
    }
    return raster;
}

// The classic 16-colour set. Fuchsia stays in the table but is never drawn with,
// since it is the see-through colour elsewhere in the program.
constexpr std::array<TColor, 16> kIconPalette{
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// A frame of film: sprocket holes along both edges, and a play sign in the picture.
Raster drawIcon()
{
    Raster raster(32, 32, RGB(0, 0, 0));
    for (int x = 1; x < 32; x += 4) {
        raster.FillRect(x, 2, 2, 3, RGB(192, 192, 192));
        raster.FillRect(x, 27, 2, 3, RGB(192, 192, 192));
    }
    raster.FillRect(2, 7, 28, 18, RGB(128, 128, 128));
    raster.FillRect(3, 8, 26, 16, RGB(0, 0, 255));
    raster.FillTriangle(PointF{12, 10}, PointF{12, 24}, PointF{24, 17}, RGB(0, 0, 128));
    raster.FillTriangle(PointF{11, 9}, PointF{11, 23}, PointF{23, 16}, RGB(255, 255, 0));
    return raster;
}

void writeArtwork(const std::filesystem::path& directory)
{
    const Raster picture = drawBackground();
    const Raster icon = drawIcon();
    Tools::WriteBinaryFile(directory / "background.bmp",
                           Tools::EncodeBmp24(picture.Width(), picture.Height(), picture.Pixels()));
    const auto iconFile = Tools::EncodeBmp4(icon.Width(), icon.Height(), kIconPalette, icon.Pixels());
    Tools::WriteBinaryFile(directory / "mainicon.bmp", iconFile);
    Tools::WriteBinaryFile(directory / "mainicon.ico", Tools::EncodeIco(iconFile));
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_artwork <output directory>\n";
        return 2;
    }
    try {
        writeArtwork(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "make_artwork: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
