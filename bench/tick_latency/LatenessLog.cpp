/*
 * Stores arrival times as they come and turns them into lateness figures on demand. Start must set
 * the origin before any figure is asked for, since lateness, misses and drift are all measured on
 * the grid it anchors, through DeadlineIndex.
 */
#include "bench/tick_latency/LatenessLog.h"

#include "bench/common/Stats.h"

#include <algorithm>

namespace Bench {

namespace {

    double Micros(LatenessLog::Clock::duration duration)
    {
        return std::chrono::duration<double, std::micro>(duration).count();
    }

}

LatenessLog::LatenessLog(Clock::duration period, int ticks)
    : m_period(period)
{
    m_arrivals.reserve(std::size_t(ticks));
}

void LatenessLog::Record(Clock::time_point now)
{
    if (!Done())
        m_arrivals.push_back(now);
}

// The division truncates: with a 200 ms period, an arrival 450 ms after the start gets index 2 and
// is 50 ms late.
long long LatenessLog::DeadlineIndex(Clock::time_point arrival) const { return (arrival - m_start) / m_period; }

std::vector<double> LatenessLog::LatenessMicros() const
{
    std::vector<double> lateness;
    lateness.reserve(m_arrivals.size());
    for (Clock::time_point arrival : m_arrivals)
        lateness.push_back(Micros(arrival - (m_start + DeadlineIndex(arrival) * m_period)));
    return lateness;
}

int LatenessLog::Missed() const
{
    long long previous = 0;
    long long missed = 0;
    for (Clock::time_point arrival : m_arrivals) {
        const long long index = DeadlineIndex(arrival);
        // Indices 1, 2, 5 add 2, for deadlines 3 and 4; a second arrival on the same index adds
        // nothing.
        missed += index > previous + 1 ? index - previous - 1 : 0;
        previous = index;
    }
    return int(missed);
}

double LatenessLog::DriftMicros() const
{
    constexpr std::size_t kLastTicks = 10;
    std::vector<double> lateness = LatenessMicros();
    const std::size_t last = std::min(kLastTicks, lateness.size());
    return Median({ lateness.end() - std::ptrdiff_t(last), lateness.end() });
}

}
