#pragma once

#include "platform/messaging/EventLoop.h"

namespace Messaging {

// The calling thread's own message loop, for tests and for threads without a
// screen backend: on Linux our queue's posted messages; on Windows the
// system's loop, which also serves whatever windows the thread has.
class ThreadMessageLoop final : public EventLoop {
public:
    void process_events(std::chrono::milliseconds timeout) override;
};

}
