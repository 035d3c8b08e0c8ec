// How many reads a frame wider than its view costs, by where the frame is
// kept: on a disk of this machine the view's bytes alone, a read per row; on
// shared storage, where each read is a round trip, the rows as a band in a
// few pieces of bounded size, read in order. And what a guarded load says
// first: the size limit before any read, a change during the read before
// the decoder's error, and a wait that goes on from load to load.
#include "platform/core/Abort.h"
#include "platform/core/StreamErrors.h"
#include "platform/forms/Control.h"
#include "platform/forms/Picture.h"
#include "platform/framefiles/LinuxFileCalls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/GraphicErrors.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/linux/FakeFileCalls.h"
#include "tools/bmp/BmpWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using FrameFiles::FileSystemKind;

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
        // Between the headers and the bottom-left pixel, the band: from the
        // first of the view's rows (stored last) to the frame's end, in order.
        const std::uint32_t stride = Tools::BmpStride(c.width, 24);
        off_t next = off_t(Tools::kBmpHeadersSize + (kFrameHeight - kViewHeight) * stride);
        for (std::size_t i = 1; i + 1 < reads; ++i) {
            EXPECT_EQ(fake.reads[i].offset, next) << "read " << i << " in order";
            next = fake.reads[i].offset + off_t(fake.reads[i].size);
        }
        EXPECT_EQ(next, off_t(Tools::kBmpHeadersSize + kFrameHeight * stride)) << "the band's end";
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

// A picture read through forced file calls, in a folder of its own.
class GuardedLoad : public testing::Test {
protected:
    // A network share whose client refuses every lease: nothing keeps writers out.
    void OnAShare()
    {
        fake.kind = FileSystemKind::network;
        fake.lease_answer = EAGAIN;
    }
    void Write(const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // "loaded", the error's message, or kWaits where the load was passed over.
    std::string Load()
    {
        try {
            picture.LoadFromFile(path);
            return "loaded";
        } catch (const Core::Exception& error) {
            return dynamic_cast<const Core::EAbort*>(&error) ? kWaits : error.Message();
        }
    }

    static inline const std::string kWaits = "(waits)";
    const Testing::TemporaryFolder folder{"picture-load"};
    const std::string path = (folder.path() / "001.bmp").string();
    Testing::FakeFileCalls fake;
    Forms::TPicture picture;
};

TEST_F(GuardedLoad, NothingIsReadOfAFileOverTheLimit)
{
    fake.kind = FileSystemKind::local;
    fake.lease_answer = 0;
    Write(Tools::EncodeBmp24(1, 1, std::vector<Graphics::TColor>{Graphics::clWhite}));
    std::filesystem::resize_file(path, Graphics::kMaxBmpFileBytes);
    EXPECT_EQ(Load(), "loaded");
    std::filesystem::resize_file(path, Graphics::kMaxBmpFileBytes + 1);
    fake.reads.clear();
    EXPECT_EQ(Load(), Core::SReadError);
    EXPECT_TRUE(fake.reads.empty());
}

// A file that changed while it was read is one being written, whatever the
// decoder made of the torn bytes: passed over in silence. Once it has settled,
// they are what they are.
TEST_F(GuardedLoad, AChangeDuringTheReadOutranksWhatTheDecoderMadeOfIt)
{
    OnAShare();
    Write(Tools::EncodeBmp24(16, 16, std::vector<Graphics::TColor>(256, Graphics::clWhite)));
    fake.real += std::chrono::hours(1);
    fake.during_read = [this] { Write(std::vector<std::uint8_t>(5000, 'X')); };
    EXPECT_EQ(Load(), kWaits);
    EXPECT_EQ(Load(), kWaits) << "seen changing: it settles first";
    fake.advance(std::chrono::seconds(1));
    EXPECT_THROW(picture.LoadFromFile(path), Graphics::EInvalidGraphic);
}

// A frame shorter than its headers say, on a share, is waited for from load
// to load until it has held still for the stall span: each wait goes on from
// the last, and only then is it shown cut short.
TEST_F(GuardedLoad, AFrameShorterThanItsHeadersIsWaitedForFromLoadToLoad)
{
    OnAShare();
    const auto whole = Tools::EncodeBmp24(16, 16, std::vector<Graphics::TColor>(256, Graphics::clWhite));
    Write({whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)});
    for (auto wait : {std::chrono::seconds(0), std::chrono::seconds(1), std::chrono::seconds(8)}) {
        fake.advance(wait);
        EXPECT_EQ(Load(), kWaits) << "after " << wait.count() << " s more";
    }
    fake.advance(std::chrono::seconds(1));
    EXPECT_EQ(Load(), "loaded");
    EXPECT_EQ(picture.Bitmap()->Pixel(0, 15), Graphics::clWhite);
    EXPECT_EQ(picture.Bitmap()->Pixel(0, 0), Graphics::clBlack);
}

// A 16 x 16 8-bit frame, its every entry `colour`.
std::vector<std::uint8_t> EightBitFrame(Graphics::TColor colour)
{
    const std::vector<Graphics::TColor> palette(256, colour);
    const std::uint32_t stride = Tools::BmpStride(16, 8);
    auto file = Tools::BmpHeaders({16, 16, 8, 0, 256, stride * 16}, palette);
    file.resize(file.size() + stride * 16, 0);
    return file;
}

struct ShortFile {
    const char* name;
    std::size_t size; // of the whole frame's first bytes
    std::string outcome; // once judged
};

void PrintTo(const ShortFile& c, std::ostream* os) { *os << c.name; }

const ShortFile kShortFiles[] = {
    {"Empty", 0, "loaded"},
    {"CutInsideTheFileHeader", 10, Core::SReadError},
    {"CutInsideTheInfoHeader", 30, Core::SReadError},
    {"CutInsideTheColourTable", Tools::kBmpHeadersSize + 512, Core::SReadError},
};

class ShortLoad : public GuardedLoad, public testing::WithParamInterface<ShortFile> {};

// Too short for what its headers (or any headers) need: on a share it is one
// a writer has paused in, waited for as a frame cut inside its pixels is, and
// judged only once it has held still for the stall span; on a disk of this
// machine, under a lease, it is judged at once.
TEST_P(ShortLoad, IsWaitedForOnAShareAndJudgedAtOnceOnADisk)
{
    const auto whole = EightBitFrame(Graphics::clYellow);
    Write({whole.begin(), whole.begin() + std::ptrdiff_t(GetParam().size)});
    {
        Testing::FakeFileCalls disk;
        disk.kind = FileSystemKind::local;
        disk.lease_answer = 0;
        EXPECT_EQ(Load(), GetParam().outcome) << "on a disk";
    }
    OnAShare();
    for (auto wait : {std::chrono::seconds(0), std::chrono::seconds(1), std::chrono::seconds(8)}) {
        fake.advance(wait);
        EXPECT_EQ(Load(), kWaits) << "after " << wait.count() << " s more";
    }
    fake.advance(std::chrono::seconds(1));
    EXPECT_EQ(Load(), GetParam().outcome) << "held still for the stall span";
}

// The writer goes on after its pause: the frame settles and is shown whole.
TEST_P(ShortLoad, IsShownWholeOnceItsWriterGoesOn)
{
    OnAShare();
    const auto whole = EightBitFrame(Graphics::clYellow);
    Write({whole.begin(), whole.begin() + std::ptrdiff_t(GetParam().size)});
    fake.advance(std::chrono::seconds(5));
    EXPECT_EQ(Load(), kWaits);
    Write(whole);
    EXPECT_EQ(Load(), kWaits) << "seen changing: it settles first";
    fake.advance(std::chrono::seconds(1));
    EXPECT_EQ(Load(), "loaded");
    EXPECT_EQ(picture.Bitmap()->Pixel(0, 0), Graphics::clYellow);
}

INSTANTIATE_TEST_SUITE_P(LinuxPicture, ShortLoad, testing::ValuesIn(kShortFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}
