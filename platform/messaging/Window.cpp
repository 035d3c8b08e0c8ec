#include "platform/messaging/Window.h"

#include "platform/messaging/MessageQueue.h"

#include <mutex>
#include <unordered_map>

namespace Messaging {

namespace {

struct WindowEntry {
    std::shared_ptr<MessageQueue> queue;
    // Shared so that a dispatch can run it outside the lock even if the
    // procedure deallocates its own window meanwhile.
    std::shared_ptr<const TWndMethod> method;
};

// Every window of the process, by handle. Any thread may look a window up;
// handles count up and are never reused, so a stale one finds nothing.
class WindowRegistry {
public:
    HWND add(WindowEntry entry)
    {
        std::lock_guard lock(m_mutex);
        HWND window = ++m_last_handle;
        m_windows.emplace(window, std::move(entry));
        return window;
    }

    void remove(HWND window)
    {
        std::shared_ptr<const TWndMethod> method;
        std::lock_guard lock(m_mutex);
        auto found = m_windows.find(window);
        if (found == m_windows.end())
            return;
        // Destroyed after the unlock: the procedure's captures may own windows too.
        method = std::move(found->second.method);
        m_windows.erase(found);
    }

    std::shared_ptr<MessageQueue> queue(HWND window) const
    {
        std::lock_guard lock(m_mutex);
        auto found = m_windows.find(window);
        return found == m_windows.end() ? nullptr : found->second.queue;
    }

    std::shared_ptr<const TWndMethod> method(HWND window) const
    {
        std::lock_guard lock(m_mutex);
        auto found = m_windows.find(window);
        return found == m_windows.end() ? nullptr : found->second.method;
    }

    std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_windows.size();
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<HWND, WindowEntry> m_windows;
    HWND m_last_handle = 0;
};

WindowRegistry& Registry()
{
    // Never destroyed: a timer thread may still post while the process's
    // statics are torn down at exit.
    static WindowRegistry& registry = *new WindowRegistry;
    return registry;
}

}

std::shared_ptr<const TWndMethod> MessageQueue::window_method(HWND window)
{
    return Registry().method(window);
}

HWND AllocateHWnd(TWndMethod method)
{
    return Registry().add({MessageQueue::ForCurrentThread(), std::make_shared<const TWndMethod>(std::move(method))});
}

// The promise that nothing more is dispatched holds on the owning thread; from
// another thread, a procedure already running there may still be finishing.
void DeallocateHWnd(HWND window)
{
    Registry().remove(window);
}

std::size_t UtilityWindowCount()
{
    return Registry().size();
}

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto queue = Registry().queue(window);
    if (!queue)
        return false;
    queue->post({window, TMessage{msg, wParam, lParam, 0}});
    return true;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

}
