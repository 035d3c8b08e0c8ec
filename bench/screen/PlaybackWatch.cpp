#include "bench/screen/PlaybackWatch.h"

#include "bench/common/ResultTable.h"
#include "bench/common/Stats.h"
#include "bench/screen/ChildProcess.h"
#include "bench/screen/RegionGrabber.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace Bench {

using namespace std::chrono_literals;
using Clock = XScreen::Clock;

double Millis(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

namespace {

// Changes closer than this to the last frame are one frame drawn in parts.
constexpr auto kSameFrame = 50ms;

std::vector<Clock::time_point> WatchChanges(RegionGrabber& grabber, std::chrono::seconds seconds)
{
    std::vector<Clock::time_point> changes;
    const Clock::time_point end = Clock::now() + seconds;
    std::vector<double> grabs;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const bool changed = grabber.GrabChanged();
        const Clock::time_point grabbed = Clock::now();
        grabs.push_back(Millis(grabbed - now));
        // The reply's arrival: a grab waits in the server behind whatever the
        // player is drawing, and the change is on the screen by the time it is served.
        if (changed)
            changes.push_back(grabbed);
        std::this_thread::sleep_for(1ms);
    }
    if (std::getenv("SCREEN_WATCH_VERBOSE"))
        std::cerr << "grab p50 " << Percentile(grabs, 0.5) << " ms, p99 " << Percentile(grabs, 0.99)
                  << " ms, " << grabs.size() << " grabs\n";
    return changes;
}

void Intervals(const std::vector<Clock::time_point>& changes, Playback& playback)
{
    std::optional<Clock::time_point> last;
    for (Clock::time_point change : changes) {
        if (last && change - *last < kSameFrame) {
            ++playback.merged;
            continue;
        }
        if (last)
            playback.intervalsMs.push_back(Millis(change - *last));
        last = change;
    }
}

}

Playback WatchPlayback(XScreen& screen, const Player& player, std::chrono::seconds seconds)
{
    Playback playback;
    screen.Drain();
    const Clock::time_point start = Clock::now();
    ChildProcess child(player.argv);
    const auto mapped = screen.WaitForMap(20s);
    if (!mapped)
        throw std::runtime_error(player.name + " showed no window");
    playback.startupMs = Millis(mapped->when - start);
    std::this_thread::sleep_for(300ms); // its first picture
    RegionGrabber grabber(screen.display(), mapped->window);
    grabber.GrabChanged();
    if (player.pressEnter) {
        // The button draws itself pressed at once and released 150 ms later;
        // the first frame comes a whole period after the press.
        screen.PressEnter(mapped->window);
        std::this_thread::sleep_for(175ms);
        grabber.GrabChanged();
    }
    Intervals(WatchChanges(grabber, seconds), playback);
    if (!child.Running())
        throw std::runtime_error(player.name + " ended early");
    if (std::getenv("SCREEN_WATCH_VERBOSE")) {
        std::cerr << player.name << ":";
        for (double interval : playback.intervalsMs)
            std::cerr << ' ' << Fixed(interval, 1);
        std::cerr << " (" << playback.merged << " merged)\n";
    }
    playback.cpuMs = double(child.CpuTime().count());
    playback.rssMib = double(child.PeakRssKib()) / 1024;
    return playback;
}

}
