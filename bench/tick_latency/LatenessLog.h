#pragma once

#include <chrono>
#include <vector>

namespace Bench {

// When each tick of a periodic schedule arrived, against the ideal schedule
// start + n * period. Record() only stores a time (no allocation, so it may
// run on the path being measured); the figures are worked out afterwards.
class LatenessLog {
public:
    using Clock = std::chrono::steady_clock;

    LatenessLog(Clock::duration period, int ticks);

    void Start(Clock::time_point start) { m_start = start; }
    void Record(Clock::time_point now);
    bool Done() const { return m_arrivals.size() == m_arrivals.capacity(); }
    std::size_t Count() const { return m_arrivals.size(); }

    // Microseconds past the latest ideal deadline at or before each arrival.
    std::vector<double> LatenessMicros() const;
    // Ideal deadlines that passed without a tick of their own (late or collapsed ticks).
    int Missed() const;
    // Where the schedule stands on the ideal grid after the last tick: the
    // median lateness of the last few ticks, in microseconds. Ticks skipped
    // on the way count in Missed(), not here.
    double DriftMicros() const;

private:
    // Index of the latest ideal deadline at or before `arrival`.
    long long DeadlineIndex(Clock::time_point arrival) const;

    Clock::duration m_period;
    Clock::time_point m_start;
    std::vector<Clock::time_point> m_arrivals;
};

}
