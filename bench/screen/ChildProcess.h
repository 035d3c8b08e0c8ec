#pragma once

#include "tests/support/x11/BackgroundProgram.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Bench {

// A program started for measuring, its output thrown away, stopped when the
// object goes. The figures are read from /proc while it runs.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);

    pid_t Pid() const { return m_program.pid(); }
    bool Running() const;
    // User + system time of all its threads so far, from /proc/PID/stat.
    std::chrono::milliseconds CpuTime() const;
    // Peak resident set (VmHWM), in KiB.
    long PeakRssKib() const;
    // Voluntary context switches of all its threads so far, and how many threads there are.
    struct Switches {
        long voluntary = 0;
        int threads = 0;
    };
    Switches ContextSwitches() const;

private:
    ScreenTest::BackgroundProgram m_program;
};

}
