// The BMP reader against stb_image and against a plain copy of the same bytes:
// 128 x 80 and 1920 x 1080 pictures at 8, 24 and 32 bits and in RLE8, read
// from memory and from a file. stb_image is asked for four bytes a pixel, the
// size our reader writes. Our reader decodes into one image kept from
// iteration to iteration and reads files into one kept buffer, as the player
// loads its frames; stb_image allocates and frees its pixels each time. The
// kept buffers are filled once before timing: the first load's page faults
// (tens of ms at 1920 x 1080 on a virtual machine) are not the steady state,
// and with --quick they would be most of a row's few iterations.

#include "bench/bmp_reader/BmpEncoders.h"
#include "bench/common/MedianReporter.h"
#include "bench/common/Options.h"
#include "bench/common/ResultTable.h"
#include "platform/graphics/BmpReader.h"
#include "tests/support/ReadGuarded.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/bmp/BmpWriter.h"

#include <stb/stb_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

namespace {

struct Fixture {
    std::string kind; // "8-bit", "24-bit", "32-bit", "RLE8"
    std::string size; // "128x80", "1920x1080"
    std::vector<std::uint8_t> bytes;
    std::string path;

    std::string Name(const std::string& reader) const { return reader + "/" + kind + "/" + size; }
};

std::vector<std::uint8_t> Encode(const std::string& kind, const Bench::IndexedPicture& picture)
{
    if (kind == "8-bit")
        return Bench::EncodeBmp8(picture);
    if (kind == "RLE8")
        return Bench::EncodeBmpRle8(picture);
    const auto colors = picture.Colors();
    if (kind == "24-bit")
        return Tools::EncodeBmp24(picture.width, picture.height, colors);
    return Bench::EncodeBmp32(picture.width, picture.height, colors);
}

// Every fixture must decode to the picture it was made from, or the timings
// would compare readers doing different work.
void Check(const Fixture& fixture, const Bench::IndexedPicture& picture)
{
    const Graphics::BmpImage image = Graphics::DecodeBmp(fixture.bytes);
    if (image.width != picture.width || image.height != picture.height || image.pixels != picture.Colors())
        throw std::runtime_error("fixture " + fixture.Name("ours") + " does not decode to its picture");
}

std::vector<Fixture> MakeFixtures(const std::filesystem::path& folder)
{
    std::vector<Fixture> fixtures;
    for (auto [width, height] : { std::pair { 128, 80 }, std::pair { 1920, 1080 } }) {
        const auto picture = Bench::IndexedPicture::Make(width, height);
        for (const char* kind : { "8-bit", "24-bit", "32-bit", "RLE8" }) {
            Fixture fixture { kind, std::to_string(width) + "x" + std::to_string(height), Encode(kind, picture), {} };
            fixture.path = (folder / (fixture.kind + "-" + fixture.size + ".bmp")).string();
            std::ofstream(fixture.path, std::ios::binary)
                .write(reinterpret_cast<const char*>(fixture.bytes.data()), std::streamsize(fixture.bytes.size()));
            Check(fixture, picture);
            fixtures.push_back(std::move(fixture));
        }
    }
    return fixtures;
}

void OursFromMemory(benchmark::State& state, const Fixture* fixture)
{
    Graphics::BmpImage image;
    Graphics::DecodeBmp(fixture->bytes, image);
    for (auto _ : state) {
        Graphics::DecodeBmp(fixture->bytes, image);
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
}

void LoadFile(const Fixture& fixture, std::vector<std::uint8_t>& buffer, Graphics::BmpImage& image)
{
    Testing::ReadGuarded(fixture.path, buffer);
    Graphics::DecodeBmp(buffer, image);
}

void OursFromFile(benchmark::State& state, const Fixture* fixture)
{
    std::vector<std::uint8_t> buffer;
    Graphics::BmpImage image;
    LoadFile(*fixture, buffer, image);
    for (auto _ : state) {
        LoadFile(*fixture, buffer, image);
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
}

// stb_image hands back null for what it cannot read (it has no RLE reader).
void Stb(benchmark::State& state, const std::function<stbi_uc*(int*, int*, int*)>& load)
{
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = load(&width, &height, &channels);
        if (!pixels) {
            state.SkipWithError("stb_image cannot read it");
            break;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void StbFromMemory(benchmark::State& state, const Fixture* fixture)
{
    Stb(state, [&](int* width, int* height, int* channels) {
        return stbi_load_from_memory(fixture->bytes.data(), int(fixture->bytes.size()), width, height, channels, 4);
    });
}

void StbFromFile(benchmark::State& state, const Fixture* fixture)
{
    Stb(state, [&](int* width, int* height, int* channels) {
        return stbi_load(fixture->path.c_str(), width, height, channels, 4);
    });
}

void Memcpy(benchmark::State& state, const Fixture* fixture)
{
    std::vector<std::uint8_t> copy(fixture->bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), fixture->bytes.data(), copy.size());
        benchmark::ClobberMemory();
    }
}

void Register(const std::vector<Fixture>& fixtures, const Bench::Options& options)
{
    const std::pair<const char*, void (*)(benchmark::State&, const Fixture*)> readers[]
        = { { "ours-memory", OursFromMemory }, { "ours-file", OursFromFile }, { "stb-memory", StbFromMemory },
              { "stb-file", StbFromFile }, { "memcpy", Memcpy } };
    for (const Fixture& fixture : fixtures)
        for (const auto& [reader, function] : readers)
            benchmark::RegisterBenchmark(fixture.Name(reader).c_str(), function, &fixture)
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(options.quick ? 3 : 5)
                ->MinTime(options.quick ? 0.05 : 0.2)
                ->ReportAggregatesOnly(true);
}

std::string Duration(double nanoseconds)
{
    if (nanoseconds >= 1e6)
        return Bench::Fixed(nanoseconds / 1e6, 2) + " ms";
    return Bench::Fixed(nanoseconds / 1e3, nanoseconds < 1e4 ? 2 : 1) + " µs";
}

void AddRow(Bench::ResultTable& table, const Bench::MedianReporter& medians, const Fixture& fixture)
{
    auto time = [&](const char* reader) { return medians.Get(fixture.Name(reader)).nanoseconds; };
    const double memory = time("ours-memory");
    const double file = time("ours-file");
    const double copy = time("memcpy");
    const bool stbReads = medians.Has(fixture.Name("stb-memory")) && medians.Has(fixture.Name("stb-file"));
    const bool copyTarget = fixture.kind == "24-bit" && fixture.size == "1920x1080";
    std::string reference = "memcpy " + Duration(copy) + " (" + Bench::Ratio(memory / copy) + ")";
    std::string target = "faster than stb_image";
    bool met = memory <= 3 * copy || !copyTarget;
    if (stbReads) {
        const double stbMemory = time("stb-memory");
        const double stbFile = time("stb-file");
        reference = "stb_image " + Duration(stbMemory) + " / " + Duration(stbFile) + " ("
            + Bench::Ratio(memory / stbMemory) + " / " + Bench::Ratio(file / stbFile) + "); " + reference;
        met = met && memory < stbMemory && file < stbFile;
    } else {
        reference = "stb_image cannot read it; " + reference;
    }
    if (copyTarget)
        target += ", ≤ 3x memcpy";
    table.Add({ "3", "BMP " + fixture.kind + " " + fixture.size + ": from memory / from a file",
        Duration(memory) + " / " + Duration(file), reference, target, Bench::MetIf(met), {} });
}

}

int main(int argc, char** argv)
{
    const Testing::TemporaryFolder folder("bmpbench");
    int status = 0;
    try {
        const Bench::Options options = Bench::Options::Parse(argc, argv);
        const std::vector<Fixture> fixtures = MakeFixtures(folder.path());
        Register(fixtures, options);
        std::vector<std::string> flags { argv[0] };
        flags.insert(flags.end(), options.rest.begin(), options.rest.end());
        Bench::MedianReporter medians;
        Bench::RunBenchmarks(flags, medians);
        Bench::ResultTable table;
        for (const Fixture& fixture : fixtures)
            if (medians.Has(fixture.Name("ours-memory")) && medians.Has(fixture.Name("ours-file"))
                && medians.Has(fixture.Name("memcpy")))
                AddRow(table, medians, fixture);
        table.Publish(options.table);
    } catch (const std::exception& error) {
        std::cerr << "bench_bmp_reader: " << error.what() << '\n';
        status = 1;
    }
    return status;
}
