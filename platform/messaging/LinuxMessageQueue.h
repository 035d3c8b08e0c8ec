#pragma once

#include "platform/messaging/Window.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Messaging {

// The queue of posted messages of one thread. Any thread may post; only the
// owning thread dispatches. Post = lock, push, unlock, wake. A dispatch moves,
// under the lock, what is queued onto the end of the list being dispatched,
// then takes the messages from that list's front one at a time, each under
// the lock, and runs their window procedures outside it, so a procedure may
// post, allocate or free windows, or run a nested loop. A nested loop's
// dispatch shares the list: it first takes what the outer dispatch has not
// reached yet, so messages still run in posting order.
class LinuxMessageQueue {
public:
    struct Posted {
        HWND window;
        TMessage message;
    };

    // The calling thread's queue, made on first use. Shared so that a poster on
    // another thread keeps it alive while it pushes.
    static std::shared_ptr<LinuxMessageQueue> ForCurrentThread();

    LinuxMessageQueue();
    ~LinuxMessageQueue();
    LinuxMessageQueue(const LinuxMessageQueue&) = delete;
    LinuxMessageQueue& operator=(const LinuxMessageQueue&) = delete;

    void post(Posted message);
    // Owning thread. Dispatches, in posting order, the messages queued when it
    // was called, each to its window's procedure (one whose window is gone
    // since the post is dropped); returns how many it took. A message posted
    // meanwhile, by a procedure too, waits for the next call and keeps
    // wake_fd() readable. An exception from a procedure comes out here; the
    // messages after it stay queued and wake_fd() readable.
    std::size_t dispatch_pending();
    // Readable while messages are queued: an event loop, ours or a toolkit's,
    // waits on it together with the window system's connection, so one wait
    // serves both and nothing wakes the thread on a timer. A loop only
    // watches it for reading; the queue reads it and closes it when it goes.
    int wake_fd() const { return m_wake_fd; }
    std::size_t size() const;

private:
    std::optional<Posted> take_next();
    void wake();
    void reset_wake();

    int m_wake_fd;
    mutable std::mutex m_mutex;
    std::vector<Posted> m_queue;
    // Taken out of m_queue but not dispatched yet: the messages from
    // m_next on. Shared by a dispatch and the nested ones its procedures run,
    // which take from its front first. Emptied, it keeps its storage, so a
    // steady stream of messages allocates nothing.
    std::vector<Posted> m_dispatching;
    std::size_t m_next = 0;
};

}
