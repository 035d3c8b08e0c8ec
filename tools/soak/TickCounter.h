#pragma once

#include "platform/mmsystem/LinuxTimerService.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace Messaging {
class LinuxMessageQueue;
}

// The real Linux timer service with a counter in front of each event's
// callback: it counts the ticks the service fires, notes where each falls in
// the period (to measure drift) and samples the UI thread's message queue
// right after the tick is posted. One event at a time.
class TickCounter final : public MmSystem::TimerService {
public:
    // `queue` is the queue the ticks are posted to; `capacity` ticks are
    // timed, the rest only counted. The record is made resident here, so
    // filling it does not show as growth in the run's memory figures.
    TickCounter(std::shared_ptr<Messaging::LinuxMessageQueue> queue, std::size_t capacity);
    ~TickCounter() override;

    MmSystem::MMRESULT get_dev_caps(MmSystem::TIMECAPS* caps, MmSystem::UINT size) override;
    MmSystem::MMRESULT begin_period(MmSystem::UINT period) override;
    MmSystem::MMRESULT end_period(MmSystem::UINT period) override;
    MmSystem::UINT set_event(MmSystem::UINT delay, MmSystem::UINT resolution, MmSystem::LPTIMECALLBACK callback,
                             MmSystem::DWORD_PTR user, MmSystem::UINT kind) override;
    MmSystem::MMRESULT kill_event(MmSystem::UINT id) override;

    std::size_t fired() const { return m_fired.load(); }
    std::size_t max_queue() const { return m_max_queue.load(); }
    // How far the tick grid moved between the first and the last `window`
    // ticks timed, in microseconds: the circular mean of each tick's phase in
    // the period, end minus start.
    double drift_us(std::size_t window) const;
    // Time from the event's start to its last tick.
    std::chrono::steady_clock::duration elapsed() const;
    std::chrono::milliseconds period() const { return m_period; }

private:
    static void Trampoline(MmSystem::UINT id, MmSystem::UINT msg, MmSystem::DWORD_PTR user, MmSystem::DWORD_PTR dw1,
                           MmSystem::DWORD_PTR dw2);
    void on_tick(MmSystem::UINT id, MmSystem::UINT msg, MmSystem::DWORD_PTR dw1, MmSystem::DWORD_PTR dw2);
    double mean_phase(std::size_t first, std::size_t count) const;

    MmSystem::LinuxTimerService m_service;
    std::shared_ptr<Messaging::LinuxMessageQueue> m_queue;
    // Set on the UI thread before the event's thread starts, read only there.
    MmSystem::LPTIMECALLBACK m_callback = nullptr;
    MmSystem::DWORD_PTR m_user = 0;
    std::chrono::milliseconds m_period{0};
    std::chrono::steady_clock::time_point m_start;
    MmSystem::UINT m_live = 0;
    // Written by the service thread only; read once it has stopped.
    std::vector<std::chrono::steady_clock::duration> m_offsets;
    std::size_t m_timed = 0;
    std::atomic<std::size_t> m_fired{0};
    std::atomic<std::size_t> m_max_queue{0};
};
