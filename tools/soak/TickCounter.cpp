/*
 * Puts its own callback between the timer service and the caller's. Ticks arrive in Trampoline,
 * which finds the object through the user value; on_tick then notes the time, forwards the tick
 * and updates the counters. The drift is worked out afterwards from the recorded times.
 */
#include "tools/soak/TickCounter.h"

#include "platform/messaging/LinuxMessageQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

using namespace MmSystem;
using Clock = std::chrono::steady_clock;

TickCounter::TickCounter(std::shared_ptr<Messaging::LinuxMessageQueue> queue, std::size_t capacity)
    : m_queue(std::move(queue))
    , m_offsets(capacity)
{
}

TickCounter::~TickCounter() = default;

MMRESULT TickCounter::get_dev_caps(TIMECAPS* caps, UINT size) { return m_service.get_dev_caps(caps, size); }
MMRESULT TickCounter::begin_period(UINT period) { return m_service.begin_period(period); }
MMRESULT TickCounter::end_period(UINT period) { return m_service.end_period(period); }

UINT TickCounter::set_event(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind)
{
    if (m_live != 0) {
        std::fprintf(stderr, "soak: a second timer event while one is live\n");
        std::abort();
    }
    // Written before the event's thread starts, which orders them before every tick.
    m_callback = callback;
    m_user = user;
    m_period = std::chrono::milliseconds(delay);
    // Count and record restart with each event; the queue peak carries over.
    m_fired.store(0);
    m_timed = 0;
    m_start = Clock::now();
    // The service's user value carries this object, so the caller's own waits in m_user. A result
    // of 0 leaves room for another event.
    m_live = m_service.set_event(delay, resolution, Trampoline, DWORD_PTR(this), kind);
    return m_live;
}

MMRESULT TickCounter::kill_event(UINT id)
{
    MMRESULT result = m_service.kill_event(id);
    if (id == m_live)
        m_live = 0;
    return result;
}

void TickCounter::Trampoline(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2)
{
    reinterpret_cast<TickCounter*>(user)->on_tick(id, msg, dw1, dw2);
}

void TickCounter::on_tick(UINT id, UINT msg, DWORD_PTR dw1, DWORD_PTR dw2)
{
    // Timed before the callback runs, so a slow callback does not shift its own tick.
    if (m_timed < m_offsets.size())
        m_offsets[m_timed++] = Clock::now() - m_start;
    m_callback(id, msg, m_user, dw1, dw2);
    std::size_t queued = m_queue->size();
    std::size_t seen = m_max_queue.load();
    // A failed exchange reloads `seen`, so the loop ends once the stored peak is at least
    // `queued`.
    while (queued > seen && !m_max_queue.compare_exchange_weak(seen, queued)) {
    }
    // Counted last: whoever reads N here knows that N callbacks have returned.
    m_fired.fetch_add(1);
}

double TickCounter::mean_phase(std::size_t first, std::size_t count) const
{
    const double period = double(Clock::duration(m_period).count());
    double x = 0, y = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        // Phases are averaged as points on a circle, since 0.99 and 0.01 of a period lie close
        // together. An offset of 3.25 ms at a 1 ms period becomes a quarter turn.
        const double angle = 2 * std::numbers::pi * double(m_offsets[i].count() % Clock::duration(m_period).count())
            / period;
        x += std::cos(angle);
        y += std::sin(angle);
    }
    return std::atan2(y, x);
}

double TickCounter::drift_us(std::size_t window) const
{
    if (m_timed < 2 || m_period.count() == 0)
        return 0;
    // Halving keeps the two windows apart: 1500 ticks with a window of 1000 compare 750 against
    // 750.
    window = std::min(window, m_timed / 2);
    double turn = mean_phase(m_timed - window, window) - mean_phase(0, window);
    // The shorter way round: a phase moved by more than half a period counts as moved back.
    turn = std::remainder(turn, 2 * std::numbers::pi);
    // A quarter turn at a 1 ms period is 250 us.
    return turn / (2 * std::numbers::pi) * double(std::chrono::microseconds(m_period).count());
}

Clock::duration TickCounter::elapsed() const
{
    return m_timed == 0 ? Clock::duration::zero() : m_offsets[m_timed - 1];
}
