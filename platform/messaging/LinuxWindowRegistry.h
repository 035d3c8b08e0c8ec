#pragma once

#include "platform/messaging/Window.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Messaging {

class LinuxMessageQueue;

// Every window of the process, by handle: the queue its messages go to and
// the procedure they are dispatched to. Any thread may look a window up;
// handles count up and are never reused, so a stale one finds nothing.
// Posting asks it for the queue, dispatching for the procedure; it calls
// neither, so the queue and the windows meet only here.
class LinuxWindowRegistry {
public:
    struct Entry {
        std::shared_ptr<LinuxMessageQueue> queue;
        // Shared so that a dispatch can run it outside the lock even if the
        // procedure deallocates its own window meanwhile.
        std::shared_ptr<const TWndMethod> method;
    };

    // The process's registry. Never destroyed: a timer thread may still post
    // while the process's statics are torn down at exit.
    static LinuxWindowRegistry& Instance();

    HWND add(Entry entry);
    void remove(HWND window);
    // Null when the window does not exist (or no longer does).
    std::shared_ptr<LinuxMessageQueue> queue(HWND window) const;
    std::shared_ptr<const TWndMethod> method(HWND window) const;
    std::size_t size() const;

private:
    LinuxWindowRegistry() = default;

    mutable std::mutex m_mutex;
    std::unordered_map<HWND, Entry> m_windows;
    HWND m_last_handle = 0;
};

}
