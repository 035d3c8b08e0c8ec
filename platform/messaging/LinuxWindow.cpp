#include "platform/messaging/Window.h"

#include "platform/messaging/LinuxMessageQueue.h"
#include "platform/messaging/LinuxWindowRegistry.h"

namespace Messaging {

HWND AllocateHWnd(TWndMethod method)
{
    return LinuxWindowRegistry::Instance().add(
        {LinuxMessageQueue::ForCurrentThread(), std::make_shared<const TWndMethod>(std::move(method))});
}

// The promise that nothing more is dispatched holds on the owning thread; from
// another thread, a procedure already running there may still be finishing.
void DeallocateHWnd(HWND window)
{
    LinuxWindowRegistry::Instance().remove(window);
}

std::size_t UtilityWindowCount()
{
    return LinuxWindowRegistry::Instance().size();
}

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto queue = LinuxWindowRegistry::Instance().queue(window);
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
