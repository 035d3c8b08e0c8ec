#pragma once

#include <cstddef>

namespace Messaging {

// For an event loop that is not the thread's own message loop (a toolkit's,
// which waits on descriptors of its own): it watches the descriptor next to
// its own and, when it is readable, dispatches the posted messages, so one
// wait serves both and nothing wakes the thread on a timer.

// The calling thread's descriptor that is readable while messages posted to
// that thread wait to be dispatched. The loop only watches it for reading:
// it neither reads nor closes it. It stays open as long as the thread runs.
int PostedMessagesDescriptor();

// Calling thread only. Dispatches, in posting order, the messages posted to
// the calling thread before the call, each to its window's procedure (one
// whose window is gone since the post is dropped); returns how many it took.
// A message posted meanwhile, by a procedure too, waits for the next call
// and keeps the descriptor readable. An exception from a procedure comes out
// here; the messages after it stay queued and the descriptor readable.
std::size_t DispatchPostedMessages();

}
