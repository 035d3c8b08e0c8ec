// The running program under the X server beside the players a user would pick
// instead, on the same frames: CPU time, peak memory, start-up to the window
// shown, and the intervals at which new frames reach the screen, from
// screenshots of the window's rectangle about every millisecond. Then the
// program alone with its timer stopped: context switches while it sits idle.
// Last, each player again with two CPU-bound processes on the processors, at
// the players' own priority: how steady the period stays on a busy machine.
//
// Usage: screen_watch --player=DIR/frameplayer [--seconds=10] [--runs=N] [--quick] [--table=FILE]
//                     [--periods=FILE]
// The frames are the effect folder beside the player. --periods writes each
// player's frame periods of the idle run with the median spread, one block a
// player, for a plot.

#include "app/EffectFiles.h"
#include "bench/common/Options.h"
#include "bench/common/ResultTable.h"
#include "bench/common/Stats.h"
#include "bench/screen/ChildProcess.h"
#include "bench/screen/PlaybackWatch.h"
#include "bench/screen/XScreen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Bench::Playback;
using Bench::Player;
using Bench::XScreen;

struct Idle {
    double switches = 0;
    double threads = 0;
};

Idle WatchIdle(XScreen& screen, const Player& player, std::chrono::seconds seconds)
{
    screen.Drain();
    Bench::ChildProcess child(player.argv);
    if (!screen.WaitForMap(20s))
        throw std::runtime_error(player.name + " showed no window");
    std::this_thread::sleep_for(1s); // done starting up
    const auto before = child.ContextSwitches();
    std::this_thread::sleep_for(seconds);
    const auto after = child.ContextSwitches();
    return { double(after.voluntary - before.voluntary), double(after.threads) };
}

using Runs = std::vector<std::map<std::string, Playback>>;

double MedianOf(const Runs& runs, const std::function<double(const std::map<std::string, Playback>&)>& pick)
{
    std::vector<double> values;
    for (const auto& run : runs)
        values.push_back(pick(run));
    return Bench::Median(values);
}

// "mpv 900 ms (0.07x); feh 120 ms (0.50x)": each peer's median and the median
// of frameplayer's figure over the peer's, taken within each run.
std::string Peers(const Runs& runs, const std::vector<Player>& players, double Playback::*field, int decimals,
    const std::string& unit, bool& lessThanAll)
{
    std::string text;
    for (const Player& peer : players) {
        if (peer.name == "frameplayer")
            continue;
        const double value = MedianOf(runs, [&](const auto& run) { return run.at(peer.name).*field; });
        const double ratio
            = MedianOf(runs, [&](const auto& run) { return run.at("frameplayer").*field / run.at(peer.name).*field; });
        lessThanAll = lessThanAll && ratio < 1;
        text += (text.empty() ? "" : "; ") + peer.name + " " + Bench::Fixed(value, decimals) + " " + unit + " ("
            + Bench::Ratio(ratio) + ")";
    }
    return text;
}

std::string Period(const Playback& playback)
{
    return Bench::Fixed(Bench::Mean(playback.intervalsMs), 1) + " ± "
        + Bench::Fixed(Bench::StdDev(playback.intervalsMs), 2) + " ms";
}

// The run whose spread is the median one stands for all.
const std::map<std::string, Playback>& MedianSpreadRun(const Runs& runs)
{
    std::vector<std::pair<double, const std::map<std::string, Playback>*>> bySpread;
    for (const auto& run : runs)
        bySpread.emplace_back(Bench::StdDev(run.at("frameplayer").intervalsMs), &run);
    std::sort(bySpread.begin(), bySpread.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return *bySpread[bySpread.size() / 2].second;
}

std::string PeerPeriods(const std::map<std::string, Playback>& run, const std::vector<Player>& players)
{
    std::string text;
    for (const Player& peer : players)
        if (peer.name != "frameplayer")
            text += (text.empty() ? "" : "; ") + peer.name + " " + Period(run.at(peer.name));
    return text;
}

// Two processes that only compute, at the players' own priority.
std::vector<std::unique_ptr<Bench::ChildProcess>> StartBusyProcesses()
{
    std::vector<std::unique_ptr<Bench::ChildProcess>> busy;
    for (int each = 0; each < 2; ++each)
        busy.push_back(std::make_unique<Bench::ChildProcess>(std::vector<std::string>{ "sh", "-c", "while :; do :; done" }));
    return busy;
}

void AddPlaybackRows(Bench::ResultTable& table, const Runs& runs, const std::vector<Player>& players)
{
    auto ours = [&](double Playback::*field) {
        return MedianOf(runs, [&](const auto& run) { return run.at("frameplayer").*field; });
    };
    bool less = true;
    std::string peers = Peers(runs, players, &Playback::cpuMs, 0, "ms", less);
    table.Add({ "4", "Xvfb, 50 frames at 200 ms for 10 s: CPU time (user + sys)",
        Bench::Fixed(ours(&Playback::cpuMs), 0) + " ms", peers, "less than both", Bench::MetIf(less), {} });
    less = true;
    peers = Peers(runs, players, &Playback::rssMib, 1, "MiB", less);
    table.Add({ "4", "peak memory (VmHWM)", Bench::Fixed(ours(&Playback::rssMib), 1) + " MiB", peers, "less than both",
        Bench::MetIf(less), {} });
    less = true;
    peers = Peers(runs, players, &Playback::startupMs, 1, "ms", less);
    const double startup = ours(&Playback::startupMs);
    table.Add({ "4", "start to window shown (MapNotify)", Bench::Fixed(startup, 1) + " ms", peers, "< 40 ms",
        Bench::MetIf(startup < 40), {} });
        const auto& median = MedianSpreadRun(runs);
    const Playback& player = median.at("frameplayer");
    const double mean = Bench::Mean(player.intervalsMs);
    table.Add({ "4", "on-screen frame period, mean ± sd (run with the median sd)", Period(player),
        PeerPeriods(median, players), "200.0 ms, sd ≤ 1 ms",
        Bench::MetIf(mean >= 199.95 && mean < 200.05 && Bench::StdDev(player.intervalsMs) <= 1),
        std::to_string(player.intervalsMs.size() + 1) + " frames seen" });
}

// The spread beside mpv's is a ratio taken within each run, as every other.
void AddBusyPeriodRow(Bench::ResultTable& table, const Runs& runs, const std::vector<Player>& players)
{
    const auto& median = MedianSpreadRun(runs);
    const Playback& player = median.at("frameplayer");
    const double ratio = MedianOf(runs, [](const auto& run) {
        return Bench::StdDev(run.at("frameplayer").intervalsMs) / Bench::StdDev(run.at("mpv").intervalsMs);
    });
    table.Add({ "4", "on-screen frame period with two CPU-bound processes running, mean ± sd (run with the median sd)",
        Period(player), PeerPeriods(median, players) + "; sd " + Bench::Ratio(ratio) + " mpv's", "sd ≤ mpv's",
        Bench::MetIf(ratio <= 1), std::to_string(player.intervalsMs.size() + 1) + " frames seen" });
}

// Blocks of "frame period" lines under a header naming the player, two blank
// lines apart, as gnuplot's `index` takes them. A period is numbered by the
// frame that ends it, so the first is frame 2's.
void WritePeriods(const std::string& fileName, const Runs& runs, const std::vector<Player>& players)
{
    std::ofstream out(fileName);
    const auto& median = MedianSpreadRun(runs);
    for (const Player& player : players) {
        out << "frame " << player.name << '\n';
        const std::vector<double>& periods = median.at(player.name).intervalsMs;
        for (std::size_t frame = 0; frame < periods.size(); ++frame)
            out << frame + 2 << ' ' << Bench::Fixed(periods[frame], 2) << '\n';
        out << "\n\n";
    }
    if (!out)
        throw std::runtime_error("cannot write " + fileName);
}

std::vector<Player> Players(const std::filesystem::path& frameplayer)
{
    const std::string frames = (frameplayer.parent_path() / EffectFolder).string();
    return {
        { "frameplayer", { frameplayer.string() }, true },
        { "mpv", { "mpv", "--mf-fps=5", "--loop-file=inf", "mf://" + frames + "/*.bmp" }, false },
        { "feh", { "feh", "-D", "0.2", frames }, false },
    };
}

}

int main(int argc, char** argv)
{
    try {
        const Bench::Options options = Bench::Options::Parse(argc, argv);
        const std::filesystem::path player = std::filesystem::absolute(options.Flag("player", ""));
        const std::chrono::seconds seconds(std::stoi(options.Flag("seconds", options.quick ? "3" : "10")));
        const std::vector<Player> players = Players(player);
        XScreen screen;
        Runs runs, busyRuns;
        std::vector<double> switches, threads;
        for (int run = 0; run < options.runs; ++run) {
            std::cerr << "screen_watch: run " << run + 1 << " of " << options.runs << '\n';
            std::map<std::string, Playback> playbacks;
            for (const Player& each : players)
                playbacks[each.name] = WatchPlayback(screen, each, seconds);
            runs.push_back(std::move(playbacks));
            const Idle idle = WatchIdle(screen, players.front(), seconds);
            switches.push_back(idle.switches);
            threads.push_back(idle.threads);
            const auto busy = StartBusyProcesses();
            std::map<std::string, Playback> busyPlaybacks;
            for (const Player& each : players)
                busyPlaybacks[each.name] = WatchPlayback(screen, each, seconds);
            busyRuns.push_back(std::move(busyPlaybacks));
        }
        Bench::ResultTable table;
        AddPlaybackRows(table, runs, players);
        AddBusyPeriodRow(table, busyRuns, players);
        const double idle = Bench::Median(switches);
        table.Add(
            { "5", "Idle, timer stopped: voluntary context switches over " + std::to_string(seconds.count()) + " s",
                Bench::Fixed(idle, 0), "all " + Bench::Fixed(Bench::Median(threads), 0) + " threads counted", "0",
                Bench::MetIf(idle == 0), {} });
        table.Publish(options.table);
        if (const std::string periods = options.Flag("periods", "-"); periods != "-")
            WritePeriods(periods, runs, players);
    } catch (const std::exception& error) {
        std::cerr << "screen_watch: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
