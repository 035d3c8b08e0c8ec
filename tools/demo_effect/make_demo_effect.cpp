// Writes the demo effect as numbered frames 001.bmp, 002.bmp, ... into the
// directory named on the command line: a star spinning at the centre that sends
// out rings of sparkles, on fuchsia, the see-through colour. Everything is a
// function of the frame number alone, so the output is the same on every run,
// and the last frame leads smoothly back into the first when played in a loop.

#include "app/EffectFiles.h"
#include "tools/bmp/BmpWriter.h"
#include "tools/common/FileOutput.h"
#include "tools/common/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <regex>

namespace {

using Graphics::RGB;
using Graphics::TColor;
using Tools::PointF;
using Tools::Raster;

constexpr int kFrameCount = 36;
constexpr int kWidth = 128;
constexpr int kHeight = 80;
constexpr PointF kCentre{kWidth / 2.0, kHeight / 2.0};
constexpr double kTurn = 2 * std::numbers::pi;

// Far from fuchsia in every channel mix, so none of them can be mistaken for the key.
constexpr TColor kWhite = RGB(255, 255, 255);
constexpr TColor kYellow = RGB(255, 255, 0);
constexpr TColor kOrange = RGB(255, 128, 0);
constexpr std::array kRingColors{RGB(0, 255, 255), RGB(0, 255, 0), kOrange};

PointF polar(double radius, double angle)
{
    return PointF{kCentre.x + radius * std::cos(angle), kCentre.y + radius * std::sin(angle)};
}

void drawSparkle(Raster& raster, PointF at, int armLength)
{
    const int x = int(std::floor(at.x));
    const int y = int(std::floor(at.y));
    raster.FillRect(x - armLength, y, 2 * armLength + 1, 1, kWhite);
    raster.FillRect(x, y - armLength, 1, 2 * armLength + 1, kWhite);
}

// Ring k is born every kFrameCount frames, a third of the cycle after the one
// before it; it grows until it has left the picture by the time it is reborn.
void drawRing(Raster& raster, int frame, int ring)
{
    const int spacing = kFrameCount / int(kRingColors.size());
    const int age = (frame - ring * spacing + kFrameCount) % kFrameCount;
    const double outer = 2 + age * 2.1;
    const double thickness = 5 - 3.0 * age / kFrameCount;
    raster.FillRing(kCentre, std::max(0.0, outer - thickness), outer, kRingColors[std::size_t(ring)]);
    constexpr int kSparkles = 6;
    for (int i = 0; i < kSparkles; ++i) {
        const double angle = kTurn * (i + 0.5 * ring) / kSparkles + age * 0.09;
        drawSparkle(raster, polar(outer + 3, angle), (age + i) % 2 + 1);
    }
}

void drawSpikes(Raster& raster, int count, double length, double halfWidth, double turn, TColor color)
{
    for (int i = 0; i < count; ++i) {
        const double angle = turn + kTurn * i / count;
        const double side = angle + kTurn / 4;
        const PointF left{kCentre.x + halfWidth * std::cos(side), kCentre.y + halfWidth * std::sin(side)};
        const PointF right{kCentre.x - halfWidth * std::cos(side), kCentre.y - halfWidth * std::sin(side)};
        raster.FillTriangle(left, right, polar(length, angle), color);
    }
}

// Four long and four short points, turning a little each frame and breathing
// three times per cycle.
void drawStar(Raster& raster, int frame)
{
    const double turn = kTurn * frame / kFrameCount;
    const double pulse = std::sin(3 * kTurn * frame / kFrameCount);
    drawSpikes(raster, 4, 9 + 2 * pulse, 2, turn + kTurn / 8, kOrange);
    drawSpikes(raster, 4, 14 + 3 * pulse, 2.5, turn, kYellow);
    raster.FillRing(kCentre, 0, 3 + 0.5 * pulse, kWhite);
}

Raster drawFrame(int frame)
{
    Raster raster(kWidth, kHeight, Graphics::clFuchsia);
    for (int ring = 0; ring < int(kRingColors.size()); ++ring)
        drawRing(raster, frame, ring);
    drawStar(raster, frame);
    return raster;
}

// Frames left over from an earlier, longer run would otherwise play on after ours.
void removeOldFrames(const std::filesystem::path& directory)
{
    const std::regex frameName(R"(\d{3}\.bmp)");
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.is_regular_file() && std::regex_match(entry.path().filename().string(), frameName))
            std::filesystem::remove(entry.path());
}

// Into the effect folder beside a player in `directory`.
void writeFrames(const std::filesystem::path& directory)
{
    const std::filesystem::path folder = directory / EffectFolder;
    std::filesystem::create_directories(folder);
    removeOldFrames(folder);
    for (int frame = 0; frame < kFrameCount; ++frame) {
        const Raster raster = drawFrame(frame);
        Tools::WriteBinaryFile(folder / FrameFileName(frame + 1),
                               Tools::EncodeBmp24(raster.Width(), raster.Height(), raster.Pixels()));
    }
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_demo_effect <the player's directory>\n";
        return 2;
    }
    try {
        writeFrames(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "make_demo_effect: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
