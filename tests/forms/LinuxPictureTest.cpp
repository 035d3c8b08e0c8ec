// How many reads a frame wider than its view costs, by where the frame is
// kept: on a disk of this machine the view's bytes alone, a read per row; on
// shared storage, where each read is a round trip, the rows as a band in a
// few pieces of bounded size, read in order.
#include "platform/core/LinuxFileCalls.h"
#include "platform/forms/Control.h"
#include "platform/forms/Picture.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/linux/FakeFileCalls.h"
#include "tools/bmp/BmpWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Core::FileSystemKind;

constexpr int kViewWidth = 128, kViewHeight = 80;
constexpr int kFrameHeight = 200; // taller than the view, and too big to be read whole
// The most memory a piece of a band may take, beside the view's own.
constexpr std::size_t kLargestPiece = 1024 * 1024;
// A frame's headers, the view's band and the bottom-left pixel over a mount
// where each read is a round trip.
constexpr std::size_t kMostSharedReads = 15;

struct ReadCase {
    const char* name;
    FileSystemKind kind;
    int width;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kReadCases[] = {
    {"Local1920", FileSystemKind::local, 1920},     {"Local7680", FileSystemKind::local, 7680},
    {"Local128", FileSystemKind::local, 128},       {"Network1920", FileSystemKind::network, 1920},
    {"Network3840", FileSystemKind::network, 3840}, {"Network7680", FileSystemKind::network, 7680},
    {"Fuse1920", FileSystemKind::fuse, 1920},       {"Fuse3840", FileSystemKind::fuse, 3840},
    {"Fuse7680", FileSystemKind::fuse, 7680},       {"Fuse128", FileSystemKind::fuse, 128},
};

// Byte `i` of stored row `row`: every row differs.
std::uint8_t Stored(int row, int i) { return std::uint8_t(i * 7 + row * 13); }

// A 24-bit bottom-up frame.
std::string WriteFrame(const Testing::TemporaryFolder& folder, int width)
{
    const std::uint32_t stride = Tools::BmpStride(width, 24);
    auto file = Tools::BmpHeaders({width, kFrameHeight, 24, 0, 0, stride * kFrameHeight});
    for (int row = 0; row < kFrameHeight; ++row)
        for (std::uint32_t i = 0; i < stride; ++i)
            file.push_back(Stored(row, int(i)));
    const std::string path = (folder.path() / "001.bmp").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

class PictureReads : public testing::TestWithParam<ReadCase> {};

TEST_P(PictureReads, AreChosenByWhatAReadCostsWhereTheFrameIsKept)
{
    const ReadCase& c = GetParam();
    const Testing::TemporaryFolder folder{"picture-reads"};
    const std::string path = WriteFrame(folder, c.width);
    Testing::FakeFileCalls fake;
    fake.kind = c.kind;
    fake.advance(std::chrono::minutes(1)); // long unchanged: read on shared storage at once
    Forms::TControl view(nullptr);
    view.SetBounds(0, 0, kViewWidth, kViewHeight);
    Forms::TPicture picture(&view);
    picture.LoadFromFile(path);

    const std::size_t reads = fake.reads.size();
    if (c.width <= kViewWidth) {
        EXPECT_EQ(reads, 3u) << "headers, the band, the bottom-left pixel";
    } else if (c.kind == FileSystemKind::local) {
        EXPECT_EQ(reads, 2u + kViewHeight) << "headers, a read per row, the bottom-left pixel";
        for (std::size_t i = 1; i + 1 < reads; ++i)
            EXPECT_EQ(fake.reads[i].size, std::size_t(kViewWidth) * 3);
    } else {
        EXPECT_LE(reads, kMostSharedReads);
        for (std::size_t i = 2; i + 1 < reads; ++i)
            EXPECT_EQ(fake.reads[i].offset, fake.reads[i - 1].offset + off_t(fake.reads[i - 1].size)) << "in order";
    }
    for (const auto& read : fake.reads)
        EXPECT_LE(read.size, kLargestPiece);

    // The corners of the view, from the rows stored last.
    const Graphics::TBitmap& shown = *picture.Bitmap();
    for (int y : {0, kViewHeight - 1})
        for (int x : {0, kViewWidth - 1}) {
            const int row = kFrameHeight - 1 - y;
            EXPECT_EQ(shown.Pixel(x, y), Graphics::RGB(Stored(row, 3 * x + 2), Stored(row, 3 * x + 1), Stored(row, 3 * x)))
                << "x " << x << ", y " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(LinuxPicture, PictureReads, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}
