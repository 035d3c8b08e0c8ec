#include "platform/messaging/LinuxPostedMessages.h"

#include "platform/messaging/LinuxMessageQueue.h"

namespace Messaging {

int PostedMessagesDescriptor()
{
    return LinuxMessageQueue::ForCurrentThread()->wake_fd();
}

std::size_t DispatchPostedMessages()
{
    return LinuxMessageQueue::ForCurrentThread()->dispatch_pending();
}

}
