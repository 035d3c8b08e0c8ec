#pragma once

#include "platform/mmsystem/MmSystem.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Testing {

// One callback as a timer service made it.
struct TimerCall {
    MmSystem::UINT id;
    MmSystem::UINT msg;
    MmSystem::DWORD_PTR user;
    MmSystem::DWORD_PTR dw1;
    MmSystem::DWORD_PTR dw2;
    std::thread::id thread;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
};

// Receives the callbacks of an event whose user word is its address.
class TimerProbe {
public:
    // Runs inside each callback; `index` counts the calls from 0. Set before
    // the event starts.
    std::function<void(MmSystem::UINT id, std::size_t index)> action;

    MmSystem::DWORD_PTR user() { return reinterpret_cast<MmSystem::DWORD_PTR>(this); }

    std::size_t started() const;
    std::size_t finished() const;
    std::vector<TimerCall> calls() const;

    static void Callback(MmSystem::UINT id, MmSystem::UINT msg, MmSystem::DWORD_PTR user, MmSystem::DWORD_PTR dw1,
                         MmSystem::DWORD_PTR dw2);

private:
    std::size_t record(TimerCall call);
    void finish(std::size_t index);

    mutable std::mutex m_mutex;
    std::vector<TimerCall> m_calls;
    std::size_t m_finished = 0;
};

}
