// How late each OnTimer call lands on the UI thread against the ideal schedule
// start + n * period, for a real TMMTimer on the Linux timer service and the
// headless message loop, beside a bare thread sleeping on absolute deadlines
// of the monotonic clock: the best this machine does. The bare thread runs
// twice: as a thread starts (the reference for the targets) and with the 1 ns
// timer slack the service's threads ask for, which shows what the hand-over
// to the UI thread itself costs.

#include "bench/common/Options.h"
#include "bench/common/ResultTable.h"
#include "bench/common/Stats.h"
#include "bench/tick_latency/LatenessLog.h"
#include "platform/messaging/ThreadMessageLoop.h"
#include "timer/MMTimer.h"

#include <cerrno>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <thread>
#include <time.h>

namespace {

using namespace std::chrono_literals;
using Bench::LatenessLog;
using Clock = LatenessLog::Clock;

enum class Slack { Default, Minimal };

struct TickFigures {
    double p50 = 0; // µs
    double p99 = 0;
    double max = 0;
    double drift = 0;
    double cpuPer1000 = 0; // ms of CPU time per 1000 ticks
    double missed = 0;
};

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `schedule` (which returns once `log` is done) and sums up the log.
TickFigures Measure(LatenessLog& log, int ticks, const std::function<void()>& schedule)
{
    const double cpuBefore = CpuSeconds();
    schedule();
    const double cpu = CpuSeconds() - cpuBefore;
    const std::vector<double> lateness = log.LatenessMicros();
    return { Bench::Percentile(lateness, 0.50), Bench::Percentile(lateness, 0.99), Bench::Max(lateness),
        log.DriftMicros(), cpu * 1000 * 1000 / ticks, double(log.Missed()) };
}

timespec ToTimespec(Clock::time_point time)
{
    const auto since = time.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    return { time_t(seconds.count()), long(std::chrono::nanoseconds(since - seconds).count()) };
}

TickFigures BareThread(Clock::duration period, int ticks, Slack slack)
{
    LatenessLog log(period, ticks);
    return Measure(log, ticks, [&] {
        const Clock::time_point start = Clock::now();
        log.Start(start);
        std::thread sleeper([&] {
            if (slack == Slack::Minimal)
                ::prctl(PR_SET_TIMERSLACK, 1UL);
            for (int n = 1; n <= ticks; ++n) {
                const timespec deadline = ToTimespec(start + n * period);
                while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) { }
                log.Record(Clock::now());
            }
        });
        sleeper.join();
    });
}

// The loop waits without a time limit, as the program's does; a wait this
// long means the timer stopped ticking.
void PumpUntilDone(Messaging::EventLoop& loop, const LatenessLog& log)
{
    constexpr auto kStall = 5s;
    while (!log.Done()) {
        const std::size_t before = log.Count();
        const Clock::time_point waited = Clock::now();
        loop.process_events(-1ms);
        if (log.Count() == before && Clock::now() - waited > kStall)
            throw std::runtime_error("the timer stopped ticking");
    }
}

TickFigures UiThreadTimer(Clock::duration period, int ticks)
{
    LatenessLog log(period, ticks);
    Messaging::ThreadMessageLoop loop;
    Timer::TMMTimer timer(nullptr);
    timer.SetEnabled(false);
    timer.SetInterval(MmSystem::UINT(std::chrono::duration_cast<std::chrono::milliseconds>(period).count()));
    timer.SetOnTimer([&](Forms::TObject*) { log.Record(Clock::now()); });
    loop.process_events(0ms);
    Timer::TickPending.store(false);
    return Measure(log, ticks, [&] {
        log.Start(Clock::now());
        timer.SetEnabled(true);
        PumpUntilDone(loop, log);
        timer.SetEnabled(false);
    });
}

struct RunFigures {
    TickFigures timer;
    TickFigures bare; // the timer slack a thread starts with
    TickFigures bareTight; // 1 ns timer slack, as the service's threads
};

// Three blocks one after the other, in an order that turns with `run` so a
// slow change of the machine's load does not always favour the same one.
RunFigures MeasureRun(Clock::duration period, int ticks, int run)
{
    RunFigures figures;
    const std::function<void()> blocks[] = {
        [&] { figures.timer = UiThreadTimer(period, ticks); },
        [&] { figures.bare = BareThread(period, ticks, Slack::Default); },
        [&] { figures.bareTight = BareThread(period, ticks, Slack::Minimal); },
    };
    for (int i = 0; i < 3; ++i)
        blocks[(i + run) % 3]();
    return figures;
}

using Field = double TickFigures::*;

// The median over the runs of one figure, or of a ratio taken within each run.
double MedianOf(const std::vector<RunFigures>& runs, const std::function<double(const RunFigures&)>& pick)
{
    std::vector<double> values;
    for (const RunFigures& run : runs)
        values.push_back(pick(run));
    return Bench::Median(values);
}

std::string Micros(double value) { return Bench::Fixed(value, value < 100 ? 1 : 0) + " µs"; }

// "bare thread 103 µs (0.73x); 1 ns slack 62.0 µs (1.21x)"
std::string Reference(const std::vector<RunFigures>& runs, Field field, const std::function<std::string(double)>& show)
{
    const double bare = MedianOf(runs, [&](const RunFigures& r) { return r.bare.*field; });
    const double tight = MedianOf(runs, [&](const RunFigures& r) { return r.bareTight.*field; });
    const double ratio = MedianOf(runs, [&](const RunFigures& r) { return r.timer.*field / r.bare.*field; });
    const double ratioTight = MedianOf(runs, [&](const RunFigures& r) { return r.timer.*field / r.bareTight.*field; });
    return "bare thread " + show(bare) + " (" + Bench::Ratio(ratio) + "); 1 ns slack " + show(tight) + " ("
        + Bench::Ratio(ratioTight) + ")";
}

void AddRows(Bench::ResultTable& table, const std::string& label, const std::vector<RunFigures>& runs)
{
    auto timer = [&](Field field) { return MedianOf(runs, [&](const RunFigures& r) { return r.timer.*field; }); };
    auto ratio = [&](Field field) {
        return MedianOf(runs, [&](const RunFigures& r) { return r.timer.*field / r.bare.*field; });
    };
    auto cpu = [](double ms) { return Bench::Fixed(ms, 1) + " ms"; };
    auto count = [](double ticks) { return Bench::Fixed(ticks, 0); };
    table.Add(
        { "1", label + ": lateness p50", Micros(timer(&TickFigures::p50)), Reference(runs, &TickFigures::p50, Micros),
            "≤ 1.2x bare thread", Bench::MetIf(ratio(&TickFigures::p50) <= 1.2), {} });
    table.Add(
        { "1", label + ": lateness p99", Micros(timer(&TickFigures::p99)), Reference(runs, &TickFigures::p99, Micros),
            "≤ 1.5x bare thread", Bench::MetIf(ratio(&TickFigures::p99) <= 1.5), {} });
    table.Add({ "1", label + ": lateness max", Micros(timer(&TickFigures::max)),
        Reference(runs, &TickFigures::max, Micros), "—", Bench::Verdict::Info, {} });
    table.Add({ "1", label + ": drift (phase on the ideal grid after the last tick)",
        Micros(timer(&TickFigures::drift)), Reference(runs, &TickFigures::drift, Micros), "< 1 ms",
        Bench::MetIf(timer(&TickFigures::drift) < 1000), {} });
    table.Add({ "1", label + ": ticks skipped (wake-up later than a period)", count(timer(&TickFigures::missed)),
        "bare thread " + count(MedianOf(runs, [](const RunFigures& r) { return r.bare.missed; })) + "; 1 ns slack "
            + count(MedianOf(runs, [](const RunFigures& r) { return r.bareTight.missed; })),
        "—", Bench::Verdict::Info, {} });
    table.Add({ "1", label + ": CPU time per 1000 ticks", cpu(timer(&TickFigures::cpuPer1000)),
        Reference(runs, &TickFigures::cpuPer1000, cpu), "—", Bench::Verdict::Info, {} });
}

void MeasurePeriod(Bench::ResultTable& table, const Bench::Options& options, int periodMs, int ticks)
{
    std::vector<RunFigures> runs;
    for (int run = 0; run < options.runs; ++run) {
        std::cerr << "tick_latency: " << periodMs << " ms x " << ticks << ", run " << run + 1 << " of " << options.runs
                  << '\n';
        runs.push_back(MeasureRun(std::chrono::milliseconds(periodMs), ticks, run));
    }
    AddRows(table, std::to_string(periodMs) + " ms × " + std::to_string(ticks), runs);
}

}

int main(int argc, char** argv)
{
    try {
        const Bench::Options options = Bench::Options::Parse(argc, argv);
        Bench::ResultTable table;
        MeasurePeriod(table, options, 200, options.quick ? 25 : 300);
        MeasurePeriod(table, options, 1, options.quick ? 1000 : 10000);
        table.Publish(options.table);
    } catch (const std::exception& error) {
        std::cerr << "tick_latency: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
