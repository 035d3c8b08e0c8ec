// A decode bounded by a view against a whole decode of the same file: the
// same errors, and the same pixels wherever the view reaches.
#include "platform/core/StreamErrors.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/GraphicErrors.h"
#include "tests/support/PieceSource.h"
#include "tests/support/ReadAll.h"
#include "tools/bmp/BmpWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Graphics::BmpImage;
using Graphics::BmpView;
using Graphics::TColor;
using Bytes = std::vector<std::uint8_t>;
using Testing::PieceSource;

// The sizes in kSizes are chosen around this one: smaller, equal, one pixel more, and larger in
// either or both directions.
constexpr BmpView kFrameView{128, 80};
// The most that headers, masks and colour table take from the start of a file.
constexpr std::size_t kPrefixBytes = 14 + 124 + 16 + 1024;

// The image counts only when the error is empty; after a refusal it may hold whatever the decoder
// had set by then.
struct Outcome {
    std::string error; // empty when decoded
    BmpImage image;
};

// Turns the loader's two errors into text so that two decodes can be compared with one string
// check. The prefix keeps the two kinds apart even if their messages were alike. Any other
// exception passes through and fails the test.
template <typename Decode>
Outcome Run(Decode decode)
{
    Outcome outcome;
    try {
        decode(outcome.image);
    } catch (const Core::EReadError& e) {
        outcome.error = "read error: " + e.Message();
    } catch (const Graphics::EInvalidGraphic& e) {
        outcome.error = "not valid: " + e.Message();
    }
    return outcome;
}

Outcome Whole(const Bytes& file)
{
    return Run([&](BmpImage& image) { Graphics::DecodeBmp(file, image); });
}

// Decoded into an image that held a bigger picture before, so stale pixels would show.
Outcome Windowed(const Bytes& file, BmpView view, std::size_t* asked = nullptr,
                 Graphics::PieceCost cost = Graphics::PieceCost::Bytes)
{
    PieceSource source(file, cost);
    Outcome outcome = Run([&](BmpImage& image) {
        image.width = image.held_width = 300;
        image.height = image.held_height = 300;
        image.corner = Graphics::clWhite;
        image.pixels.assign(300 * 300, Graphics::RGB(0x5A, 0x5B, 0x5C));
        Graphics::DecodeBmp(source, view, image);
    });
    // Run has already caught the loader's errors, so the count is handed back for a refused file
    // as well.
    if (asked)
        *asked = source.Asked();
    return outcome;
}

// Errors are compared first, and two equal refusals end the check, as there is no picture to
// compare. For a decoded file width and height must still give the full size, while the held sizes
// give the part kept.
void ExpectSameView(const Outcome& whole, const Outcome& windowed, BmpView view)
{
    ASSERT_EQ(windowed.error, whole.error);
    if (!whole.error.empty())
        return;
    const BmpImage& all = whole.image;
    const BmpImage& part = windowed.image;
    ASSERT_EQ(part.width, all.width);
    ASSERT_EQ(part.height, all.height);
    // The view is cut to the picture: a view 128 wide holds 40 columns of a picture 40 wide, and a
    // negative width holds none.
    ASSERT_EQ(part.held_width, std::clamp(view.width, 0, all.width));
    ASSERT_EQ(part.held_height, std::clamp(view.height, 0, all.height));
    ASSERT_EQ(part.pixels.size(), std::size_t(part.held_width) * std::size_t(part.held_height));
    // The corner pixel is checked even when the view does not reach it; for 300x200 it is pixel
    // 199 * 300 = 59700 of the whole decode. With no rows the index would wrap round, hence the
    // condition.
    if (all.height > 0) {
        EXPECT_EQ(part.corner, all.pixels[std::size_t(all.height - 1) * std::size_t(all.width)]) << "bottom-left";
    }
    for (int y = 0; y < part.held_height; ++y)
        for (int x = 0; x < part.held_width; ++x) {
            // Each image has its own row length. For x 5, y 2 in a picture 300 wide seen through a
            // view 128 wide, the part is read at 261 and the whole at 605.
            const TColor got = part.pixels[std::size_t(y) * std::size_t(part.held_width) + std::size_t(x)];
            const TColor want = all.pixels[std::size_t(y) * std::size_t(all.width) + std::size_t(x)];
            if (got != want)
                FAIL() << "x " << x << ", y " << y << ": " << std::hex << got << " instead of " << want;
        }
}

// Frames made in code, every pixel its own colour: each kind of pixel data at
// sizes around the frame view, stored either way up, whole or cut short, read
// as from a local disk and as from shared storage (the view's rows as a band,
// in pieces).
enum class Kind { Rgb24, Rgb32, Rgb16, Pal8, Pal4, Pal1, Rle8, Rle4 };

// The compression is the number written to the file header: 0 for plain rows, 1 for Rle8 and 2 for
// Rle4. It must agree with kind and bits, because the code below tests all three.
struct KindCase {
    const char* name;
    Kind kind;
    unsigned bits;
    std::uint32_t compression;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

const KindCase kKinds[] = {
    {"Rgb24", Kind::Rgb24, 24, 0}, {"Rgb32", Kind::Rgb32, 32, 0}, {"Rgb16", Kind::Rgb16, 16, 0},
    {"Pal8", Kind::Pal8, 8, 0},    {"Pal4", Kind::Pal4, 4, 0},    {"Pal1", Kind::Pal1, 1, 0},
    {"Rle8", Kind::Rle8, 8, 1},    {"Rle4", Kind::Rle4, 4, 2},
};

struct Size {
    const char* name;
    int width;
    int height;
};

// The last size makes the view's 80 rows span 80 * 5000 * 3 = 1,200,000 bytes at 24 bits, and more
// at 32; the kinds with fewer bits stay below a megabyte.
const Size kSizes[] = {
    {"smaller", 40, 30},     {"equal", 128, 80},    {"wider only", 300, 80}, {"taller only", 128, 200},
    {"both", 300, 200},      {"one more each", 129, 81}, {"one pixel", 1, 1},
    {"view's rows past a megabyte", 5000, 90},
};

enum class Order { BottomUp, TopDown };

// The number of the value is what the failure trace prints, from 0 for None to 3 for AfterView.
enum class Cut { None, BeforeView, InsideView, AfterView };
const Cut kCuts[] = {Cut::None, Cut::BeforeView, Cut::InsideView, Cut::AfterView};

// Runs, literals and now and then a move right, each row ended; the stream
// ended once at the last row.
void AppendRunLength(Bytes& out, const KindCase& c, int width, int height, std::mt19937& random)
{
    const unsigned colors = 1u << c.bits;
    for (int row = 0; row < height; ++row) {
        int x = 0;
        while (x < width) {
            const int left = width - x;
            // At most 12 pixels and never more than the row has left, so no run or literal crosses
            // the end of a row.
            const int length = std::min<int>(left, 1 + int(random() % 12));
            const unsigned choice = random() % 8;
            // One draw in eight asks for a move and two for a literal; the rest make a run. A move
            // too near the row's end falls through to a literal, and a literal shorter than 3
            // falls through to a run.
            if (choice == 0 && left > 4) {
                // 0, 2 is the move escape, followed by the steps across and down. With more than 4
                // pixels left the step is 3, so the row still has pixels to write after it.
                out.insert(out.end(), {0, 2, std::uint8_t(std::min(left - 1, 3)), 0});
                x += std::min(left - 1, 3);
            } else if (choice < 3 && length >= 3) {
                // A literal is 0, the pixel count, then the pixels. The count must be at least 3,
                // because 0, 1 and 2 after a zero are the escapes. Rle4 packs two pixels to a
                // byte, so 5 pixels take 3 bytes.
                const std::size_t bytes = c.kind == Kind::Rle8 ? std::size_t(length) : std::size_t(length + 1) / 2;
                out.insert(out.end(), {0, std::uint8_t(length)});
                for (std::size_t i = 0; i < bytes; ++i)
                    out.push_back(std::uint8_t(random() % 256 & (c.kind == Kind::Rle8 ? colors - 1 : 0xFF)));
                // Literal data is padded to an even number of bytes: 3 bytes are followed by one
                // zero that belongs to no pixel.
                if (bytes % 2)
                    out.push_back(0);
                x += length;
            } else {
                // The length is at least 1 here, so the first byte is never the zero that starts
                // an escape.
                out.insert(out.end(), {std::uint8_t(length), std::uint8_t(random() % 256)});
                x += length;
            }
        }
        // The last row is ended like the others, so the whole stream closes with 0, 0, 0, 1.
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
}

Bytes MakeFrame(const KindCase& c, int width, int height, Order order)
{
    // Seeded by the size alone, so a failing frame comes out the same on the next run, and both
    // row orders of one size hold the same bytes. 128x80 gives the seed 128080.
    std::mt19937 random(std::uint32_t(width * 1000 + height));
    std::vector<TColor> palette;
    // Up to 8 bits a pixel is an index, so the table gets every entry an index can reach: 2, 16 or
    // 256.
    if (c.bits <= 8)
        for (unsigned i = 0; i < (1u << c.bits); ++i)
            palette.push_back(TColor(random() & 0xFFFFFF));
    Bytes pixels;
    if (c.compression != 0)
        AppendRunLength(pixels, c, width, height, random);
    else
        for (std::size_t i = 0; i < std::size_t(Tools::BmpStride(width, c.bits)) * std::size_t(height); ++i)
            pixels.push_back(std::uint8_t(random()));
    // A negative height in a BMP header means that the top row is stored first.
    const int storedHeight = order == Order::TopDown ? -height : height;
    Bytes file = Tools::BmpHeaders({width, storedHeight, c.bits, c.compression, std::uint32_t(palette.size()),
                                    std::uint32_t(pixels.size())},
                                   palette);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Where the bytes of the view's rows lie in an uncompressed file; a
// run-length stream is cut at a quarter, a half and three quarters instead.
std::size_t CutAt(Cut cut, const KindCase& c, const Size& size, Order order, std::size_t length)
{
    // Pixel data starts after the headers and the colour table at 4 bytes an entry, which adds
    // 1024 bytes for 8 bits and none above 8.
    const std::size_t pixelOffset = Tools::kBmpHeadersSize + (c.bits <= 8 ? (std::size_t(1) << c.bits) * 4 : 0);
    if (c.compression != 0) {
        const std::size_t stream = length - pixelOffset;
        return pixelOffset + stream * (cut == Cut::BeforeView ? 1 : cut == Cut::InsideView ? 2 : 3) / 4;
    }
    const std::size_t stride = Tools::BmpStride(size.width, c.bits);
    const int rows = std::min(size.height, kFrameView.height);
    // A bottom-up file stores the top rows last. For 300x200 the view's 80 rows start at stored
    // row 120; top-down they start at row 0.
    const int first = order == Order::TopDown ? 0 : size.height - rows;
    const std::size_t viewStart = pixelOffset + std::size_t(first) * stride;
    const std::size_t viewEnd = viewStart + std::size_t(rows) * stride;
    switch (cut) {
    case Cut::BeforeView:
        // Lands inside the row stored just before the view: with a stride of 900, 451 bytes before
        // it. If the view starts with the first pixel byte, the cut leaves no pixel data at all.
        return viewStart > pixelOffset ? viewStart - stride / 2 - 1 : pixelOffset;
    case Cut::InsideView:
        // Half the view's rows stay whole and the next is cut at a third. A one-pixel frame has no
        // whole row to keep and retains stride / 3 of its only one.
        return viewStart + std::size_t(rows / 2) * stride + stride / 3;
    default:
        // When the view's rows are the last in the file there is nothing after them to cut, so the
        // limit makes sure that at least the final byte goes.
        return std::min(viewEnd + stride / 2 + 1, length - 1);
    }
}

// Bytes an uncompressed decode needs at most: the prefix, the view's rows
// (whole when the frame is no wider than the view) and the bottom-left pixel.
std::size_t MostAsked(const KindCase& c, const Size& size, std::size_t length)
{
    const int rows = std::min(size.height, kFrameView.height);
    // A 24-bit frame wider than the view needs 128 * 3 = 384 bytes a row, whatever its own stride.
    // Partial bytes round up for the kinds with several pixels to a byte.
    const std::size_t row = size.width > kFrameView.width ? (std::size_t(kFrameView.width) * c.bits + 7) / 8
                                                          : Tools::BmpStride(size.width, c.bits);
    // The prefix cannot exceed the file itself, and the last 4 bytes allow for one corner pixel at
    // up to 32 bits.
    return std::min(length, kPrefixBytes) + std::size_t(rows) * row + 4;
}

class WindowedFrame : public testing::TestWithParam<KindCase> {};

// For each kind of data, 8 sizes, 2 row orders and 4 cuts make 64 frames, each decoded once whole
// and twice through the view.
TEST_P(WindowedFrame, ShowsWhatAWholeDecodeShowsAndReadsNoMore)
{
    const KindCase& c = GetParam();
    for (const Size& size : kSizes)
        for (const auto order : {Order::BottomUp, Order::TopDown})
            for (const Cut cut : kCuts) {
                SCOPED_TRACE(testing::Message() << size.name << " " << size.width << "x" << size.height
                                                << (order == Order::TopDown ? " top-down" : " bottom-up")
                                                << " cut " << int(cut));
                Bytes file = MakeFrame(c, size.width, size.height, order);
                if (cut != Cut::None)
                    file.resize(CutAt(cut, c, size, order, file.size()));
                // The whole decode of the same, already cut file is the standard. Data missing
                // outside the view must therefore still give the same error from the windowed
                // decode.
                const Outcome whole = Whole(file);
                std::size_t asked = 0;
                ExpectSameView(whole, Windowed(file, kFrameView, &asked), kFrameView);
                // Rows of a run-length stream have no fixed place, so those before the view must
                // be read to find it, and the limit for plain rows does not apply.
                if (c.compression == 0) {
                    EXPECT_LE(asked, MostAsked(c, size, file.size()));
                }
                SCOPED_TRACE("as from shared storage");
                ExpectSameView(whole, Windowed(file, kFrameView, nullptr, Graphics::PieceCost::RoundTrip), kFrameView);
                // Assertions in ExpectSameView leave only that function; this stops at the first
                // failing frame instead of repeating the fault for the rest.
                if (HasFailure())
                    return;
            }
}

INSTANTIATE_TEST_SUITE_P(BmpWindow, WindowedFrame, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The public suite: every file, good, bad or questionable, for views of fixed
// sizes and of sizes around its own.
const fs::path kSuite = BMPSUITE_DIR;

std::vector<std::string> SuiteFiles()
{
    std::vector<std::string> names;
    for (const char* folder : {"g", "b", "q", "x"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(kSuite / folder, error))
            if (entry.path().extension() == ".bmp")
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class WindowedSuiteFile : public testing::TestWithParam<std::string> {};

TEST_P(WindowedSuiteFile, ShowsWhatAWholeDecodeShows)
{
    const Bytes file = Testing::ReadAll(kSuite / GetParam());
    ASSERT_FALSE(file.empty());
    const Outcome whole = Whole(file);
    // For a refused file these are just what the image held when the error came. That does no
    // harm, as only the errors are then compared.
    const int w = whole.image.width, h = whole.image.height;
    // For a 127x64 file the later views are 126x64, 127x63, 63x32 and 128x65: one column or row
    // short, half, and one beyond. The 0x0 view holds no pixels but still has its size and corner
    // checked.
    const BmpView views[] = {kFrameView, {1, 1}, {0, 0}, {w - 1, h}, {w, h - 1}, {w / 2, h / 2}, {w + 1, h + 1}};
    for (const BmpView& view : views) {
        SCOPED_TRACE(testing::Message() << "view " << view.width << "x" << view.height);
        ExpectSameView(whole, Windowed(file, view), view);
    }
}

std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = fs::path(info.param).replace_extension().string();
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // have.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, WindowedSuiteFile, testing::ValuesIn(SuiteFiles()), TestName);

}
