/*
 * Runs one turn of the calling thread's loop: sleeps in poll on the queue's wake descriptor, then
 * dispatches what is queued.
 */
#include "platform/messaging/ThreadMessageLoop.h"

#include "platform/messaging/LinuxMessageQueue.h"

#include <climits>
#include <poll.h>

namespace Messaging {

namespace {

int PollTimeout(std::chrono::milliseconds timeout)
{
    if (timeout.count() < 0)
        return -1;
    // poll takes an int: 3,000,000,000 ms becomes INT_MAX, not a negative number that would wait
    // forever.
    return timeout.count() > INT_MAX ? INT_MAX : static_cast<int>(timeout.count());
}

}

void ThreadMessageLoop::process_events(std::chrono::milliseconds timeout)
{
    auto queue = LinuxMessageQueue::ForCurrentThread();
    pollfd wake{queue->wake_fd(), POLLIN, 0};
    // An interrupted or failed wait just dispatches early; the caller loops anyway.
    ::poll(&wake, 1, PollTimeout(timeout));
    queue->dispatch_pending();
}

}
