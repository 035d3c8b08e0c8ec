#pragma once

#include <chrono>

namespace Messaging {

// How a thread waits for work: posted messages and, under a screen backend,
// the window system's events, both at once and without periodic wake-ups.
class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Blocks until a posted message or window-system event is there, or until
    // `timeout` has passed (a negative timeout never passes), then dispatches
    // everything that is ready.
    virtual void process_events(std::chrono::milliseconds timeout) = 0;
};

}
