#include "platform/messaging/LinuxMessageQueue.h"

#include "platform/messaging/LinuxWindowRegistry.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace Messaging {

std::shared_ptr<LinuxMessageQueue> LinuxMessageQueue::ForCurrentThread()
{
    thread_local std::shared_ptr<LinuxMessageQueue> queue = std::make_shared<LinuxMessageQueue>();
    return queue;
}

LinuxMessageQueue::LinuxMessageQueue()
    : m_wake_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wake_fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

LinuxMessageQueue::~LinuxMessageQueue()
{
    ::close(m_wake_fd);
}

void LinuxMessageQueue::post(Posted message)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(message));
    }
    wake();
}

// Ordering rule: every message goes through m_dispatching in the order it was
// posted, and every dispatch, nested or not, takes from its front one at a
// time. A nested loop therefore first finishes the batch its outer dispatch
// had taken, then goes on with what was posted since; the outer dispatch, once
// the nested loop returns, finds those already done and stops. So messages
// are dispatched in posting order whatever the nesting, and each only once.
std::size_t LinuxMessageQueue::dispatch_pending()
{
    // Reset before taking the queue: a post that comes after the reset wakes
    // the loop again, so none is left waiting unnoticed.
    reset_wake();
    std::size_t available;
    {
        std::lock_guard lock(m_mutex);
        m_dispatching.insert(m_dispatching.end(), std::make_move_iterator(m_queue.begin()),
                             std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        available = m_dispatching.size() - m_next;
    }
    std::size_t taken = 0;
    while (taken < available) {
        std::optional<Posted> next = take_next();
        if (!next)
            break; // a nested dispatch took the rest
        ++taken;
        // Looked up again: the window may have gone since the post.
        auto method = LinuxWindowRegistry::Instance().method(next->window);
        if (!method)
            continue;
        try {
            (*method)(next->message);
        } catch (...) {
            // The rest stays queued for the next dispatch; make the loop come back for it.
            wake();
            throw;
        }
    }
    return taken;
}

std::size_t LinuxMessageQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size() + m_dispatching.size() - m_next;
}

std::optional<LinuxMessageQueue::Posted> LinuxMessageQueue::take_next()
{
    std::lock_guard lock(m_mutex);
    if (m_next == m_dispatching.size())
        return std::nullopt;
    Posted next = std::move(m_dispatching[m_next++]);
    if (m_next == m_dispatching.size()) {
        m_dispatching.clear();
        m_next = 0;
    }
    return next;
}

void LinuxMessageQueue::wake()
{
    std::uint64_t one = 1;
    // Fails only when the counter is saturated, and then the descriptor is readable anyway.
    [[maybe_unused]] auto written = ::write(m_wake_fd, &one, sizeof one);
}

void LinuxMessageQueue::reset_wake()
{
    std::uint64_t count;
    // Fails with EAGAIN when nothing was signalled, which is just as good.
    [[maybe_unused]] auto read = ::read(m_wake_fd, &count, sizeof count);
}

}
