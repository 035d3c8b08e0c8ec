#include "platform/mmsystem/LinuxTimerService.h"

#include <chrono>
#include <condition_variable>
#include <sys/prctl.h>
#include <system_error>
#include <thread>

namespace MmSystem {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kTimerSlackNs = 1;

// The first deadline of the schedule after `now`: a late wake-up fires once
// and goes on from the future, instead of firing a burst for the missed ones.
Clock::time_point NextDeadline(Clock::time_point due, Clock::duration period, Clock::time_point now)
{
    due += period;
    if (due <= now)
        due += period * ((now - due) / period + 1);
    return due;
}

}

// One periodic event and its thread. The thread holds its own reference to the
// state it shares with this object, so an event killed from its own callback
// lets the thread finish on its own after this object is gone.
class LinuxTimerService::Event {
public:
    // The schedule starts now, on the caller's thread, not whenever the new
    // thread first runs: that start-up time would delay every tick.
    Event(UINT id, UINT delay, LPTIMECALLBACK callback, DWORD_PTR user)
        : m_state(std::make_shared<State>())
        , m_thread(Run, m_state, id, Clock::now(), std::chrono::milliseconds(delay), callback, user)
    {
    }

    // Stops the thread; waits for a callback in flight unless called from it.
    ~Event()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopped = true;
        }
        m_state->wake.notify_one();
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool stopped = false;

        // False once the event is stopped.
        bool wait_until(Clock::time_point deadline)
        {
            std::unique_lock lock(mutex);
            return !wake.wait_until(lock, deadline, [this] { return stopped; });
        }
    };

    static void Run(std::shared_ptr<State> state, UINT id, Clock::time_point start, Clock::duration period,
                    LPTIMECALLBACK callback, DWORD_PTR user)
    {
        // Linux lets a sleeping thread wake up to 50 µs past its deadline so that
        // wake-ups can be batched; a multimedia timer wants the deadline itself.
        ::prctl(PR_SET_TIMERSLACK, kTimerSlackNs);
        // Deadlines count from the start, never from the last wake-up, so the period does not drift.
        Clock::time_point due = NextDeadline(start, period, Clock::now());
        while (state->wait_until(due)) {
            callback(id, 0, user, 0, 0);
            due = NextDeadline(due, period, Clock::now());
        }
    }

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

TimerService& SystemTimerService()
{
    static LinuxTimerService service;
    return service;
}

LinuxTimerService::LinuxTimerService() = default;

LinuxTimerService::~LinuxTimerService()
{
    std::map<UINT, std::unique_ptr<Event>> events;
    {
        std::lock_guard lock(m_mutex);
        events.swap(m_events);
    }
    // Joined outside the lock: a callback in flight may be calling into the service.
    events.clear();
}

// A missing record, or one of another size, gives TIMERR_NOCANDO rather than
// MMSYSERR_INVALPARAM: that is what the system answers.
MMRESULT LinuxTimerService::get_dev_caps(TIMECAPS* caps, UINT size)
{
    if (caps == nullptr || size != sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    *caps = {kPeriodMin, kPeriodMax};
    return TIMERR_NOERROR;
}

MMRESULT LinuxTimerService::begin_period(UINT period)
{
    if (period < kPeriodMin || period > kPeriodMax)
        return TIMERR_NOCANDO;
    std::lock_guard lock(m_mutex);
    ++m_periods[period];
    return TIMERR_NOERROR;
}

MMRESULT LinuxTimerService::end_period(UINT period)
{
    std::lock_guard lock(m_mutex);
    auto found = m_periods.find(period);
    if (found == m_periods.end())
        return TIMERR_NOCANDO;
    if (--found->second == 0)
        m_periods.erase(found);
    return TIMERR_NOERROR;
}

// The resolution is not used: deadlines are kept as closely as the clock allows.
UINT LinuxTimerService::set_event(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT kind)
{
    if (callback == nullptr || kind != TIME_PERIODIC || delay < kPeriodMin || delay > kPeriodMax)
        return 0;
    // Under the lock, so that a callback killing its own event finds it registered.
    std::lock_guard lock(m_mutex);
    UINT id = m_next_id;
    while (id == 0 || m_events.contains(id))
        ++id;
    try {
        m_events.emplace(id, std::make_unique<Event>(id, delay, callback, user));
    } catch (const std::system_error&) {
        return 0; // no thread to run it on
    }
    m_next_id = id + 1;
    return id;
}

MMRESULT LinuxTimerService::kill_event(UINT id)
{
    std::unique_ptr<Event> event;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_events.find(id);
        if (found == m_events.end())
            return MMSYSERR_INVALPARAM;
        event = std::move(found->second);
        m_events.erase(found);
    }
    // Stopped outside the lock: the callback in flight may be calling into the service.
    event.reset();
    return TIMERR_NOERROR;
}

}
