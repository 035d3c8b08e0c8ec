// The tick path with frames far larger than the views: 128 x 80 up to
// 7680 x 4320, 24-bit bottom-up and 32-bit top-down. Each size plays in a
// process of its own, so its peak memory is its own; beside each tick, what a
// load reading the whole frame costs, and what the view's rows cost read as
// one band or a piece per row.

#include "app/EffectFiles.h"
#include "bench/common/Options.h"
#include "bench/common/ResultTable.h"
#include "bench/common/Stats.h"
#include "bench/tick_path/HeadlessPlayer.h"
#include "platform/forms/Picture.h"
#include "tests/support/AllocationProbe.h"
#include "tools/bmp/BmpWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The bits and the row order both go into the file's headers, and together with the size they fix
// where MeasureReads finds the view's rows.
struct FrameKind {
    const char* name;
    unsigned bits;
    bool topDown;
};

struct FrameSize {
    int width;
    int height;
};

// The two row orders put the picture's top rows at opposite ends of the file: bottom-up stores
// them last, top-down right after the headers.
const FrameKind kKinds[] = {{"24-bit bottom-up", 24, false}, {"32-bit top-down", 32, true}};
// The order matters to AddRows, which takes the first size as the baseline, the second as the 1920
// x 1080 reference and judges the tick of the last.
const FrameSize kSizes[] = {{128, 80}, {1920, 1080}, {3840, 2160}, {7680, 4320}};
constexpr int kFrames = 2; // alternating, so every tick loads another file
// The same extent as the smallest frame, so at that size the band and the row reads cover the same
// bytes.
constexpr int kViewRows = 80;
constexpr int kViewColumns = 128;

// Row by row, so no frame is ever whole in memory: the peak is the player's.
void WriteFrames(const fs::path& directory, int count, FrameSize size, const FrameKind& kind)
{
    const fs::path folder = directory / EffectFolder;
    fs::create_directories(folder);
    const std::uint32_t stride = Tools::BmpStride(size.width, kind.bits);
    // A negative height in a BMP header says that the rows are stored from the top down.
    const int storedHeight = kind.topDown ? -size.height : size.height;
    for (int number = 1; number <= count; ++number) {
        std::ofstream out(folder / FrameFileName(number), std::ios::binary);
        const auto headers = Tools::BmpHeaders(
            {size.width, storedHeight, kind.bits, 0, 0, stride * std::uint32_t(size.height)});
        out.write(reinterpret_cast<const char*>(headers.data()), std::streamsize(headers.size()));
        std::vector<char> row(stride);
        for (int y = 0; y < size.height; ++y) {
            // The bytes wrap at 256, and frame 2's are 40 above frame 1's throughout, so two ticks
            // in a row never meet equal pixels.
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = char(i * 7 + std::size_t(y) * 3 + std::size_t(number) * 40);
            out.write(row.data(), std::streamsize(row.size()));
        }
    }
}

// PlayApart sends this struct through a pipe as raw bytes, so it must stay trivially copyable: a
// string or vector member would arrive as a pointer into the child's memory.
struct Measured {
    double tickMicros = 0;
    double allocsPerTick = 0;
    double peakMiB = 0;
    double wholeLoadMicros = 0; // a picture with no view: the whole frame read and decoded
    double bandMicros = 0;      // the view's rows in one read
    double rowsMicros = 0;      // the same rows, a read each
};

double PeakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Times whole batches, so that the two clock reads are spread over many steps, and takes the
// median of the batch means, so that one disturbed batch does not move the result. Both counts
// must be above zero.
template <typename Step>
double MedianMicros(int batches, int steps, Step step)
{
    std::vector<double> perStep;
    for (int batch = 0; batch < batches; ++batch) {
        const auto start = Clock::now();
        for (int i = 0; i < steps; ++i)
            step();
        perStep.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / steps);
    }
    return Bench::Median(perStep);
}

// The view's rows of frame 1, read with the frame files' hint.
void MeasureReads(const std::string& path, FrameSize size, const FrameKind& kind, int batches, Measured& out)
{
    // A descriptor of its own, apart from the player's. The random-access hint given to it turns
    // off the kernel's read-ahead on Linux, so a read does not draw in rows beyond those asked
    // for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    const std::size_t stride = Tools::BmpStride(size.width, kind.bits);
    const int rows = std::min(size.height, kViewRows);
    // For 1920 x 1080 at 24 bits a row takes 5760 bytes, so the bottom-up view starts 1000 * 5760
    // = 5,760,000 bytes after the headers; top-down it starts at once.
    const off_t first = off_t(Tools::kBmpHeadersSize + (kind.topDown ? 0 : std::size_t(size.height - rows) * stride));
    // 384 bytes at 24 bits and 512 at 32. The band also reads what lies right of the view: at 1920
    // x 1080 and 24 bits 460,800 bytes in one call, against 30,720 in 80 calls.
    const std::size_t rowBytes = std::min(stride, std::size_t(kViewColumns) * kind.bits / 8);
    std::vector<std::uint8_t> buffer(std::size_t(rows) * stride);
    out.bandMicros = MedianMicros(batches, 50, [&] {
        if (::pread(fd, buffer.data(), buffer.size(), first) < 0)
            throw std::runtime_error("read failed");
    });
    // The rows are packed one after another in the buffer, while the file offset moves on by a
    // full stride.
    out.rowsMicros = MedianMicros(batches, 50, [&] {
        for (int row = 0; row < rows; ++row)
            if (::pread(fd, buffer.data() + std::size_t(row) * rowBytes, rowBytes, first + off_t(row) * off_t(stride)) < 0)
                throw std::runtime_error("read failed");
    });
    ::close(fd);
}

Measured Play(FrameSize size, const FrameKind& kind, bool quick)
{
    Measured measured;
    const int batches = quick ? 3 : 7;
    const int ticks = quick ? 10 : 40;
    Bench::HeadlessPlayer player(kFrames, [&](const fs::path& directory, int count) {
        WriteFrames(directory, count, size, kind);
    });
    for (int i = 0; i < 2 * kFrames; ++i)
        player.Tick(); // every frame shown once: whatever grows once has grown
    measured.tickMicros = MedianMicros(batches, ticks, [&] { player.Tick(); });
    {
        // A plain loop and not MedianMicros, whose own vector allocates and would be counted with
        // the ticks.
        const Testing::AllocationProbe probe;
        for (int i = 0; i < ticks; ++i)
            player.Tick();
        measured.allocsPerTick = double(probe.Count()) / ticks;
    }
    // Must come before the reads and whole loads below: the kernel's peak never falls, and one
    // load of a 7680 x 4320 frame at 32 bits brings in about 127 MiB.
    measured.peakMiB = PeakMiB();
    MeasureReads(player.FramePath(1), size, kind, batches, measured);
    Forms::TPicture whole;
    // Fewer repeats than for the ticks, since each one reads and decodes the entire file.
    measured.wholeLoadMicros
        = MedianMicros(quick ? 1 : 3, quick ? 2 : 5, [&] { whole.LoadFromFile(player.FramePath(1)); });
    return measured;
}

// In a child process, whose peak memory is this size's alone.
Measured PlayApart(FrameSize size, const FrameKind& kind, bool quick)
{
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("no pipe");
    // Flushed before the fork, so the child does not inherit a copy of pending text.
    std::cout.flush();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The child has to end at _exit: if it returned into main, it would play the remaining
        // sizes as well.
        int status = 0;
        try {
            const Measured measured = Play(size, kind, quick);
            status = ::write(channel[1], &measured, sizeof measured) == sizeof measured ? 0 : 1;
        } catch (const std::exception& error) {
            std::cerr << "bench_frame_sizes: " << error.what() << '\n';
            status = 1;
        }
        ::_exit(status);
    }
    ::close(channel[1]);
    Measured measured;
    // The parent's write end is closed first, so a child that dies without writing gives end of
    // file here and not an endless wait. A failed fork ends the same way, with no figures.
    const bool got = ::read(channel[0], &measured, sizeof measured) == sizeof measured;
    ::close(channel[0]);
    // The child is reaped before the throw below, so a failed run leaves no zombie.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got)
        throw std::runtime_error("the player of " + std::to_string(size.width) + "x" + std::to_string(size.height)
                                 + " gave no figures");
    return measured;
}

std::string Dimensions(FrameSize size) { return std::to_string(size.width) + " × " + std::to_string(size.height); }

// Expects the results in the order of kSizes and at least two of them. The tick rows come first,
// then the memory rows.
void AddRows(Bench::ResultTable& table, const FrameKind& kind, const std::vector<Measured>& results)
{
    const Measured& smallest = results.front();
    const Measured& hd = results[1];
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Measured& m = results[i];
        const bool last = i + 1 == results.size();
        // Both limits must hold. With ticks of 150 µs at 128 x 80 and 200 µs at 1920 x 1080, the
        // last size may take 300 µs: the ratio binds before the 650 µs of the other limit.
        const bool met = !last || (m.tickMicros <= 1.5 * hd.tickMicros && m.tickMicros - smallest.tickMicros <= 500);
        table.Add({"6", "Tick path, " + std::string(kind.name) + " frames of " + Dimensions(kSizes[i]),
                   Bench::Fixed(m.tickMicros, 1) + " µs, " + Bench::Fixed(m.allocsPerTick, 1) + " allocations",
                   "reading the whole frame: load " + Bench::Fixed(m.wholeLoadMicros / 1000, 2) + " ms; view's rows "
                       + Bench::Fixed(m.bandMicros, 1) + " µs as one band, " + Bench::Fixed(m.rowsMicros, 1)
                       + " µs a read per row",
                   last ? "≤ 1.5x the 1920 × 1080 tick, ≤ 0.5 ms above 128 × 80" : "—",
                   last ? Bench::MetIf(met) : Bench::Verdict::Info, {}});
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Negative when a larger frame peaked lower, which meets the target too. The sign is
        // printed by hand, so the number goes in without its own: -0.5 shows as one minus and 0.5.
        const double above = results[i].peakMiB - smallest.peakMiB;
        table.Add({"6", "Peak memory playing " + std::string(kind.name) + " frames of " + Dimensions(kSizes[i]),
                   Bench::Fixed(results[i].peakMiB, 1) + " MiB",
                   "128 × 80: " + Bench::Fixed(smallest.peakMiB, 1) + " MiB (" + (above < 0 ? "−" : "+")
                       + Bench::Fixed(std::abs(above), 1) + " MiB)",
                   "within 2 MiB of 128 × 80", Bench::MetIf(above <= 2), {}});
    }
}

}

// Plays the sizes of one kind one after another, so no two players compete for the processor. The
// table is published after both kinds are done; an error in any size ends the run with status 1
// and no table.
int main(int argc, char** argv)
{
    try {
        const Bench::Options options = Bench::Options::Parse(argc, argv);
        Bench::ResultTable table;
        for (const FrameKind& kind : kKinds) {
            std::vector<Measured> results;
            for (const FrameSize& size : kSizes)
                results.push_back(PlayApart(size, kind, options.quick));
            AddRows(table, kind, results);
        }
        table.Publish(options.table);
    } catch (const std::exception& error) {
        std::cerr << "bench_frame_sizes: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
