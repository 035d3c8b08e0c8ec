#pragma once

#include "bench/screen/XScreen.h"

#include <chrono>
#include <string>
#include <vector>

namespace Bench {

struct Player {
    std::string name;
    std::vector<std::string> argv;
    bool pressEnter; // frameplayer waits for its button
};

struct Playback {
    double startupMs = 0;
    double cpuMs = 0;
    double rssMib = 0;
    std::vector<double> intervalsMs; // between frames reaching the screen
    int merged = 0; // changes too close to the last to be a new frame
};

double Millis(XScreen::Clock::duration duration);

// Starts the player, presses its button where it has one, and times the
// frames that reach the screen for `seconds`, from screenshots of its window
// about every millisecond. SCREEN_WATCH_VERBOSE prints each interval.
Playback WatchPlayback(XScreen& screen, const Player& player, std::chrono::seconds seconds);

}
