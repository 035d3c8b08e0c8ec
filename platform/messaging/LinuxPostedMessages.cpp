/*
 * Binds once to the constructing thread's queue and forwards to it, so descriptor() names that
 * queue whichever thread asks.
 */
#include "platform/messaging/LinuxPostedMessages.h"

#include "platform/messaging/LinuxMessageQueue.h"

namespace Messaging {

LinuxPostedMessages::LinuxPostedMessages()
    : m_queue(LinuxMessageQueue::ForCurrentThread())
{
}

LinuxPostedMessages::~LinuxPostedMessages() = default;

int LinuxPostedMessages::descriptor() const
{
    return m_queue->wake_fd();
}

std::size_t LinuxPostedMessages::dispatch()
{
    return m_queue->dispatch_pending();
}

}
