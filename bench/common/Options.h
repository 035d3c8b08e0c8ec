#pragma once

#include <string>
#include <vector>

namespace Bench {

// The flags every benchmark program of the suite takes; anything else is left
// in `rest` (Google Benchmark's own flags, for instance).
struct Options {
    bool quick = false; // fewer ticks and repetitions, for a fast look
    int runs = 3; // repeated runs each figure is the median of (1 when quick)
    std::string table; // file the result rows are appended to
    std::vector<std::string> rest;

    static Options Parse(int argc, char** argv);
    // The value of --NAME= in `rest`, else `fallback`; without either the
    // flag is needed (std::invalid_argument).
    std::string Flag(const std::string& name, const std::string& fallback) const;
};

}
