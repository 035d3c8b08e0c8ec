/*
 * Collects median rows as Google Benchmark reports them, keyed by function name, and starts the
 * run that fills them. Look medians up after RunBenchmarks returns.
 */
#include "bench/common/MedianReporter.h"

#include <stdexcept>

namespace Bench {

void MedianReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.aggregate_name != "median")
            continue;
        Median& median = m_medians[run.run_name.function_name];
        // The adjusted time is in the run's own unit: 2.5 µs is divided by 1e6 to seconds, then
        // times 1e9 gives 2500 ns.
        median.nanoseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        for (const auto& [name, counter] : run.counters)
            median.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

const MedianReporter::Median& MedianReporter::Get(const std::string& name) const
{
    const auto found = m_medians.find(name);
    if (found == m_medians.end())
        throw std::out_of_range("no median for benchmark " + name);
    return found->second;
}

void RunBenchmarks(std::vector<std::string> flags, MedianReporter& reporter)
{
    std::vector<char*> argv;
    // The pointers reach into `flags`, this function's own copy, which must stay unchanged in size
    // while they are used.
    for (std::string& flag : flags)
        argv.push_back(flag.data());
    int argc = int(argv.size());
    argv.push_back(nullptr);
    // Removes the flags it knows and lowers argc, so what remains is unknown.
    benchmark::Initialize(&argc, argv.data());
    if (benchmark::ReportUnrecognizedArguments(argc, argv.data()))
        throw std::invalid_argument("unknown flags for the benchmark");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}
