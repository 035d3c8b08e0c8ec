#pragma once

#include <cstddef>
#include <memory>

namespace Messaging {

class LinuxMessageQueue;

// The messages posted to the thread that makes it, as seen by an event loop
// that is not the thread's own message loop (a toolkit's, which waits on
// descriptors of its own): the loop watches descriptor() next to its own and,
// when it is readable, calls dispatch(), so one wait serves both and nothing
// wakes the thread on a timer.
class LinuxPostedMessages {
public:
    LinuxPostedMessages();
    ~LinuxPostedMessages();
    LinuxPostedMessages(const LinuxPostedMessages&) = delete;
    LinuxPostedMessages& operator=(const LinuxPostedMessages&) = delete;

    // Readable while posted messages wait to be dispatched. The loop only
    // watches it for reading: it neither reads nor closes it. It stays open
    // while this object lives.
    int descriptor() const;

    // The making thread only. Dispatches, in posting order, the messages
    // posted before the call, each to its window's procedure (one whose
    // window is gone since the post is dropped); returns how many it took. A
    // message posted meanwhile, by a procedure too, waits for the next call
    // and keeps the descriptor readable. An exception from a procedure comes
    // out here; the messages after it stay queued and the descriptor readable.
    std::size_t dispatch();

private:
    std::shared_ptr<LinuxMessageQueue> m_queue;
};

}
