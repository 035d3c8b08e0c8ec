/*
 * Checks the BMP decoder against a folder of sample files whose path is set at compile time. The
 * file lists come from scanning that folder, and each file found becomes a test of its own. Good
 * files must match a PPM picture from the ref folder, channel by channel within a tolerance. Odd
 * files may decode or raise a loader error, while two fixed tables name odd files that must match
 * a good picture and files that must be refused. Both kinds of picture comparison go through
 * ReadPpm and ExpectMatches.
 */
#include "platform/core/StreamErrors.h"
#include "platform/graphics/BmpReader.h"
#include "platform/graphics/GraphicErrors.h"
#include "tests/support/ReadAll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Graphics::BmpImage;
using Graphics::DecodeBmp;
using Graphics::TColor;
using Bytes = std::vector<std::uint8_t>;
using Testing::ReadAll;

const fs::path kSuite = BMPSUITE_DIR;

// "g/pal8.bmp" and the like, sorted; empty when the folder is missing, which
// SuiteIsThere reports.
std::vector<std::string> BmpFiles(std::initializer_list<const char*> folders)
{
    std::vector<std::string> names;
    for (const char* folder : folders) {
        std::error_code error;
        // With an error code given, a folder that cannot be opened yields an empty range instead
        // of an exception, so the loop simply adds no names.
        for (const auto& entry : fs::directory_iterator(kSuite / folder, error))
            if (entry.path().extension() == ".bmp")
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    // Directory order is unspecified; sorting keeps the order of the tests the same from one
    // machine to the next.
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so
// "q/pal8os2-hs.bmp" becomes "q_pal8os2_hs". Names must also stay unique within a suite, so two
// files that differ only in punctuation would clash.
std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = fs::path(info.param).replace_extension().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// A binary PPM as the suite's references are written: P6, width, height, 255, RGB rows top first.
BmpImage ReadPpm(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    BmpImage image;
    in >> magic >> image.width >> image.height >> maxValue;
    // Exactly one whitespace byte parts the header from the pixels. Skipping more would swallow
    // pixel bytes that happen to have the value of a space or newline.
    in.get();
    // A fatal assertion needs a void function, so a bad header is recorded as a failure and
    // reading goes on.
    if (magic != "P6" || maxValue != 255 || !in)
        ADD_FAILURE() << "not a P6 reference: " << path;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    for (TColor& pixel : image.pixels) {
        char rgb[3] = {};
        in.read(rgb, 3);
        // Plain char may be signed; the cast turns a stored 0xFF into 255 and not -1.
        pixel = Graphics::RGB(std::uint8_t(rgb[0]), std::uint8_t(rgb[1]), std::uint8_t(rgb[2]));
    }
    // A short read sets the stream's fail state, which lasts through the later reads, so one check
    // after the loop covers all pixels.
    if (!in)
        ADD_FAILURE() << "reference cut short: " << path;
    return image;
}

// The largest difference in any one channel, not the sum: (10, 20, 30) against (11, 20, 28) gives
// 2.
int Distance(TColor a, TColor b)
{
    return std::max({std::abs(Graphics::GetRValue(a) - Graphics::GetRValue(b)),
                     std::abs(Graphics::GetGValue(a) - Graphics::GetGValue(b)),
                     std::abs(Graphics::GetBValue(a) - Graphics::GetBValue(b))});
}

// The size assertions come first because the loop indexes both pixel arrays with one counter. They
// return from this function only, not from the test that called it.
void ExpectMatches(const BmpImage& image, const BmpImage& reference, int tolerance)
{
    ASSERT_EQ(image.width, reference.width);
    ASSERT_EQ(image.height, reference.height);
    ASSERT_EQ(image.pixels.size(), reference.pixels.size());
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        if (Distance(image.pixels[i], reference.pixels[i]) <= tolerance)
            continue;
        // Only the first mismatch is described, so a wholly wrong picture does not flood the log;
        // the total is checked at the end. With a width of 5, index 7 is reported as x 2, y 1.
        if (mismatches++ == 0)
            ADD_FAILURE() << "first mismatch at x " << i % std::size_t(image.width) << ", y "
                          << i / std::size_t(image.width) << ": " << std::hex << image.pixels[i] << " instead of "
                          << reference.pixels[i];
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(BmpSuite, SuiteIsThere)
{
    // Without these lower bounds a missing folder would just leave the suites below with no files
    // to test.
    EXPECT_GE(BmpFiles({"g"}).size(), 20u) << kSuite;
    EXPECT_GE(BmpFiles({"b", "q", "x"}).size(), 60u) << kSuite;
}

class GoodFile : public testing::TestWithParam<std::string> {};

// Widening 5 or 6 bits to 8 may round one step away from the reference.
TEST_P(GoodFile, DecodesToItsReference)
{
    const std::string& name = GetParam();
    // The folder part is dropped: "g/pal8.bmp" is compared with "ref/pal8.ppm".
    const fs::path reference = kSuite / "ref" / fs::path(name).filename().replace_extension(".ppm");
    const int tolerance = fs::path(name).filename().string().starts_with("rgb16") ? 1 : 0;
    ExpectMatches(DecodeBmp(ReadAll(kSuite / name)), ReadPpm(reference), tolerance);
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, GoodFile, testing::ValuesIn(BmpFiles({"g"})), TestName);

class OddFile : public testing::TestWithParam<std::string> {};

// Bad and questionable files may be read or refused, but only with one of the
// loader's two errors; anything else (another exception, a crash, a sanitizer
// report) fails.
TEST_P(OddFile, DecodesOrRaisesALoaderError)
{
    const Bytes file = ReadAll(kSuite / GetParam());
    // Stops here if nothing was read, since a refusal of empty input would otherwise count as a
    // proper answer for this file.
    ASSERT_FALSE(file.empty());
    try {
        const BmpImage image = DecodeBmp(file);
        EXPECT_GT(image.width, 0);
        EXPECT_EQ(image.pixels.size(), std::size_t(image.width) * std::size_t(image.height));
    } catch (const Core::EReadError& e) {
        EXPECT_EQ(e.Message(), Core::SReadError);
    } catch (const Graphics::EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), Graphics::SInvalidBitmap);
    }
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, OddFile, testing::ValuesIn(BmpFiles({"b", "q", "x"})), TestName);

// The file is given relative to the suite folder, the reference as a bare name without folder or
// extension, and the tolerance as the largest difference allowed in a channel.
struct SameAs {
    const char* file;
    const char* reference;
    int tolerance;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name; otherwise it would
// dump the bytes of the struct.
void PrintTo(const SameAs& c, std::ostream* os) { *os << c.file; }

// Questionable and bad files we do read, each showing the same picture as a
// good one: the less common headers, table lengths, offsets and masks. Channels
// wider or narrower than 8 bits may round one step away from the reference.
const SameAs kReadLikeGood[] = {
    {"q/pal8offs.bmp", "pal8", 0},       {"q/pal8os2-hs.bmp", "pal8", 0},      {"q/pal8os2-sz.bmp", "pal8", 0},
    {"q/pal8os2sp.bmp", "pal8", 0},      {"q/pal8os2v2-16.bmp", "pal8", 0},    {"q/pal8os2v2-40sz.bmp", "pal8", 0},
    {"q/pal8os2v2-sz.bmp", "pal8", 0},   {"q/pal8os2v2.bmp", "pal8", 0},       {"q/pal8oversizepal.bmp", "pal8", 0},
    {"b/rletopdown.bmp", "pal8", 0},     {"q/rgb24largepal.bmp", "rgb24", 0},  {"q/rgb24lprof.bmp", "rgb24", 0},
    {"q/rgb32-xbgr.bmp", "rgb24", 0},    {"q/rgb32fakealpha.bmp", "rgb24", 0}, {"q/rgb32h52.bmp", "rgb24", 0},
    {"q/rgb32-111110.bmp", "rgb24", 1},  {"q/rgb32-7187.bmp", "rgb24", 1},     {"q/rgb16faketrns.bmp", "rgb16", 1},
    {"q/rgba16-5551.bmp", "rgb16", 1},
};

class ReadLikeGood : public testing::TestWithParam<SameAs> {};

TEST_P(ReadLikeGood, MatchesTheGoodReference)
{
    const SameAs& c = GetParam();
    ExpectMatches(DecodeBmp(ReadAll(kSuite / c.file)), ReadPpm(kSuite / "ref" / (std::string(c.reference) + ".ppm")),
                  c.tolerance);
}

// TestName expects a string parameter, so a new info object is built from the file name and the
// same index.
INSTANTIATE_TEST_SUITE_P(BmpSuite, ReadLikeGood, testing::ValuesIn(kReadLikeGood),
                         [](const auto& info) { return TestName({info.param.file, info.index}); });

// Files whose header is plainly wrong: refusing them is the only sound answer.
const char* const kRefused[] = {
    "b/badbitcount.bmp", "b/badheadersize.bmp", "b/badplanes.bmp", "b/badwidth.bmp",   "b/reallybig.bmp",
    "x/ba-bm.bmp",       "q/rgb24jpeg.bmp",     "q/rgb24png.bmp",  "q/rgba64.bmp",     "q/pal1huffmsb.bmp",
};

TEST(BmpSuite, PlainlyWrongHeadersAreRefused)
{
    // Stricter than OddFile: a read error does not pass here. The loop goes on after a failure,
    // and the streamed name tells which file it was.
    for (const char* name : kRefused)
        EXPECT_THROW(DecodeBmp(ReadAll(kSuite / name)), Graphics::EInvalidGraphic) << name;
}

}
