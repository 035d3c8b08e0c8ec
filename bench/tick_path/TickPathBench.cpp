// The tick handler's whole path at 128 x 80 on the headless screen: the fake
// service fires, the loop dispatches the tick, the handler tests that the
// frame exists, loads it, makes the two block copies, sets the transparency
// and repaints the form into its off-screen buffer. Time and heap allocations
// per tick, with the stages timed one by one beside it.

#include "bench/common/MedianReporter.h"
#include "bench/common/Options.h"
#include "bench/common/ResultTable.h"
#include "bench/tick_path/HeadlessPlayer.h"
#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "tests/support/AllocationProbe.h"

#include <iostream>
#include <map>

namespace {

using Bench::HeadlessPlayer;

Graphics::HDC BitmapDC(Forms::TImage* image) { return image->Picture()->Bitmap()->Canvas()->Handle(); }

// The probe spans the whole timing loop, so its totals are divided by the iterations to give
// averages: 300 blocks over 100 ticks become 3 per tick. AddRows looks these counters up by the
// same names.
void Tick(benchmark::State& state, HeadlessPlayer& player)
{
    const Testing::AllocationProbe probe;
    for (auto _ : state)
        player.Tick();
    const double ticks = double(state.iterations());
    state.counters["allocs"] = double(probe.Count()) / ticks;
    state.counters["bytes"] = double(probe.Bytes()) / ticks;
}

void Load(benchmark::State& state, HeadlessPlayer& player)
{
    // Built outside the loop so that only the load is timed; the same frame is read on each pass.
    const std::string path = player.FramePath(1);
    for (auto _ : state)
        player.Form().Image1->Picture()->LoadFromFile(path);
}

// The handler's copies and transparency settings, as app/Unit1.cpp makes them.
void Copies(benchmark::State& state, HeadlessPlayer& player)
{
    TForm1& form = player.Form();
    for (auto _ : state) {
        // Both copies cover the same 128 x 80 corner of Image3, so Image2 has to go first for
        // Image1 to land over it.
        Graphics::BitBlt(BitmapDC(form.Image3), 0, 0, 128, 80, BitmapDC(form.Image2), 0, 0, Graphics::SRCCOPY);
        form.Image1->Picture()->Bitmap()->SetTransparentColor(Graphics::clFuchsia);
        form.Image1->SetTransparent(true);
        Graphics::BitBlt(BitmapDC(form.Image3), 0, 0, 128, 80, BitmapDC(form.Image1), 0, 0, Graphics::SRCCOPY);
        form.Image3->Picture()->Bitmap()->SetTransparentColor(Graphics::clFuchsia);
        form.Image3->Picture()->Bitmap()->SetTransparentMode(Graphics::TTransparentMode::tmFixed);
        form.Image3->SetTransparent(true);
    }
}

void Repaint(benchmark::State& state, HeadlessPlayer& player)
{
    for (auto _ : state)
        player.Form().Image3->Refresh();
}

// Sizes 24 and 4096 become "24 B, 4096 B"; an empty list reads "none".
std::string Sizes(const std::vector<std::size_t>& sizes)
{
    std::string text;
    for (std::size_t size : sizes)
        text += (text.empty() ? "" : ", ") + std::to_string(size) + " B";
    return text.empty() ? "none" : text;
}

// One player is shared by reference, so it must outlive the run, and each benchmark starts from
// the state the previous one left. A full run gives each five repetitions of at least half a
// second, a quick one three of 0.05 s.
void Register(HeadlessPlayer& player, const Bench::Options& options)
{
    const std::pair<const char*, void (*)(benchmark::State&, HeadlessPlayer&)> benchmarks[]
        = { { "tick", Tick }, { "load", Load }, { "copies", Copies }, { "repaint", Repaint } };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function, std::ref(player))
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(options.quick ? 3 : 5)
            ->MinTime(options.quick ? 0.05 : 0.5)
            ->ReportAggregatesOnly(true);
}

void AddRows(Bench::ResultTable& table, const Bench::MedianReporter& medians, const std::vector<std::size_t>& sizes)
{
    for (const char* name : { "tick", "load", "copies", "repaint" })
        if (!medians.Has(name))
            return; // a filtered run: no table
    auto micros = [&](const char* name) { return medians.Get(name).nanoseconds / 1000; };
    const auto& tick = medians.Get("tick");
    // The target is tested on the unrounded value: 50,040 ns prints as 50.0 µs yet misses it.
    const double perTick = tick.nanoseconds / 1000;
    table.Add({ "2", "Tick path at 128 × 80 (fire, dispatch, exists, load, 2 copies, transparency, repaint)",
        Bench::Fixed(perTick, 1) + " µs",
        "stages: load " + Bench::Fixed(micros("load"), 1) + " µs, copies " + Bench::Fixed(micros("copies"), 1)
            + " µs, repaint " + Bench::Fixed(micros("repaint"), 1) + " µs",
        "≤ 50 µs", Bench::MetIf(perTick <= 50), {} });
    // The row has two sources: the figure averages over the timed loop, while the verdict and the
    // list come from the single tick main probes afterwards, so a rare allocation can raise the
    // average and still leave the target met.
    table.Add({ "2", "Heap allocations per tick",
        Bench::Fixed(tick.counters.at("allocs"), 1) + " (" + Bench::Fixed(tick.counters.at("bytes") / 1024, 1)
            + " KiB)",
        "one tick's blocks: " + Sizes(sizes), "none a reused buffer could avoid",
        Bench::MetIf(sizes.empty()), {} });
}

}

int main(int argc, char** argv)
{
    try {
        const Bench::Options options = Bench::Options::Parse(argc, argv);
        HeadlessPlayer player;
        Register(player, options);
        // The flags start with the program name, as an argument list does, followed by the options
        // left in rest.
        std::vector<std::string> flags { argv[0] };
        flags.insert(flags.end(), options.rest.begin(), options.rest.end());
        Bench::MedianReporter medians;
        Bench::RunBenchmarks(flags, medians);
        for (int i = 0; i < HeadlessPlayer::kFrames; ++i)
            player.Tick(); // a whole round first: whatever grows once has grown
        std::vector<std::size_t> sizes;
        {
            // The probe lives in its own block and covers exactly one tick, so building the table
            // adds nothing to sizes.
            const Testing::AllocationProbe probe;
            player.Tick();
            sizes = probe.Sizes();
        }
        Bench::ResultTable table;
        // After a filtered run this adds no rows, and the table is published empty.
        AddRows(table, medians, sizes);
        table.Publish(options.table);
    } catch (const std::exception& error) {
        std::cerr << "bench_tick_path: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
