/*
 * Keeps the process's map from window handle to queue and procedure under one mutex. Lookups copy
 * a shared pointer while locked, so the caller posts or dispatches after the unlock, even if the
 * window is removed meanwhile.
 */
#include "platform/messaging/LinuxWindowRegistry.h"

namespace Messaging {

LinuxWindowRegistry& LinuxWindowRegistry::Instance()
{
    static LinuxWindowRegistry& registry = *new LinuxWindowRegistry;
    return registry;
}

HWND LinuxWindowRegistry::add(Entry entry)
{
    std::lock_guard lock(m_mutex);
    // Incremented before use, so the first handle is 1 and 0 is not handed out as a window.
    HWND window = ++m_last_handle;
    m_windows.emplace(window, std::move(entry));
    return window;
}

void LinuxWindowRegistry::remove(HWND window)
{
    // Must stay declared above the lock: locals are destroyed in reverse order, so the mutex is
    // released before this reference goes.
    std::shared_ptr<const TWndMethod> method;
    std::lock_guard lock(m_mutex);
    auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    // Destroyed after the unlock: the procedure's captures may own windows too.
    method = std::move(found->second.method);
    m_windows.erase(found);
}

std::shared_ptr<LinuxMessageQueue> LinuxWindowRegistry::queue(HWND window) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second.queue;
}

std::shared_ptr<const TWndMethod> LinuxWindowRegistry::method(HWND window) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second.method;
}

std::size_t LinuxWindowRegistry::size() const
{
    std::lock_guard lock(m_mutex);
    return m_windows.size();
}

}
