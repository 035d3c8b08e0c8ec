#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Bench {

// Google Benchmark's console output, keeping the median of each benchmark's
// repetitions (its time and counters) for the suite's table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the console lines end up in logs as often as on a terminal.
    MedianReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    struct Median {
        double nanoseconds = 0; // real time per iteration
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override;
    bool Has(const std::string& name) const { return m_medians.contains(name); }
    // Raises std::out_of_range for a benchmark that did not run.
    const Median& Get(const std::string& name) const;

private:
    std::map<std::string, Median> m_medians;
};

// Hands `flags` (the program's name first) to Google Benchmark and runs what
// is registered, reporting to `reporter`.
void RunBenchmarks(std::vector<std::string> flags, MedianReporter& reporter);

}
