// The player on frames from a share, timed on the screen as screen_watch times
// it: how long each frame stays before the next reaches the window.
//
// Usage: far_share_watch --player=DIR/frameplayer [--seconds=11] [--trace=FILE]
// Prints one line: the periods seen, their mean, sd and longest, and how many
// were a tick or more late (a lost tick). --trace runs the player under strace,
// its calls on the frames written to FILE with their times, for counting the
// waits of a tick; the periods of such a run are slowed by the tracing.

#include "bench/common/Options.h"
#include "bench/common/ResultTable.h"
#include "bench/common/Stats.h"
#include "bench/screen/PlaybackWatch.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace {

std::vector<std::string> PlayerCommand(const std::string& player, const std::string& trace)
{
    if (trace == "-")
        return { player };
    // Only the calls a frame read makes: -T times each, -ttt stamps it. Under
    // timeout, which stops its whole group: strace told to stop lets the
    // player go on.
    return { "timeout", "300", "strace", "-f", "-ttt", "-T", "-o", trace, "-e",
        "trace=newfstatat,statx,openat,pread64,close,fcntl,fstatfs,fadvise64", player };
}

}

int main(int argc, char** argv)
{
    try {
        const Bench::Options options = Bench::Options::Parse(argc, argv);
        const std::string player = options.Flag("player", "");
        const std::chrono::seconds seconds(std::stoi(options.Flag("seconds", "11")));
        Bench::XScreen screen;
        const Bench::Playback playback = Bench::WatchPlayback(
            screen, { "frameplayer", PlayerCommand(player, options.Flag("trace", "-")), true }, seconds);
        const auto& periods = playback.intervalsMs;
        // Half a period past it: the tick that fell due meanwhile was dropped.
        const auto lost = std::count_if(periods.begin(), periods.end(), [](double period) { return period >= 300; });
        std::cout << periods.size() << ' ' << Bench::Fixed(Bench::Mean(periods), 1) << ' '
                  << Bench::Fixed(Bench::StdDev(periods), 1) << ' ' << Bench::Fixed(Bench::Max(periods), 0) << ' '
                  << lost << '\n';
    } catch (const std::exception& error) {
        std::cerr << "far_share_watch: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
