#include "platform/messaging/Window.h"

#include "platform/messaging/ErrorTrap.h"
#include "platform/messaging/Win32WindowClass.h"

#include <memory>
#include <system_error>
#include <windows.h>

// The system's names for its wide-character functions would rename ours.
#undef PostMessage
#undef DefWindowProc

// Outside our namespace, whose HWND is not the system's.
static const ::HWND kMessageOnlyParent = HWND_MESSAGE;

namespace Messaging {

namespace {

// Our handles are the system's, carried as numbers.
::HWND ToSystem(HWND window) { return reinterpret_cast<::HWND>(window); }
HWND FromSystem(::HWND window) { return reinterpret_cast<HWND>(window); }

// What a utility window's user data points to. Shared so that a call in
// progress keeps the procedure alive even if it deallocates its own window.
using BoundMethod = std::shared_ptr<const TWndMethod>;

BoundMethod* Bound(::HWND window) { return reinterpret_cast<BoundMethod*>(::GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Messages that come before the method is bound (those of the window's
// creation) get the default handling.
LRESULT CALLBACK UtilityWindowProc(::HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    BoundMethod* bound = Bound(window);
    if (!bound)
        return ::DefWindowProcW(window, msg, wParam, lParam);
    const BoundMethod method = *bound;
    TMessage message{msg, wParam, lParam, 0};
    TrapErrors([&] { (*method)(message); });
    return message.Result;
}

const wchar_t* UtilityWindowClass()
{
    static const Win32WindowClass windowClass(L"UtilityWindow", UtilityWindowProc);
    return windowClass.name();
}

}

// A message-only window: it receives posted messages and nothing of the
// screen, and it belongs to the calling thread, whose loop dispatches them.
HWND AllocateHWnd(TWndMethod method)
{
    ::HWND window = ::CreateWindowExW(0, UtilityWindowClass(), L"", 0, 0, 0, 0, 0, kMessageOnlyParent, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw std::system_error(int(::GetLastError()), std::system_category(), "CreateWindowEx");
    auto bound = std::make_unique<BoundMethod>(std::make_shared<const TWndMethod>(std::move(method)));
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bound.release()));
    return FromSystem(window);
}

// Unbound first, so the messages of the window's destruction reach no method.
// The system drops the messages still queued for it.
void DeallocateHWnd(HWND window)
{
    if (!::IsWindow(ToSystem(window)))
        return;
    const std::unique_ptr<BoundMethod> bound(
        reinterpret_cast<BoundMethod*>(::SetWindowLongPtrW(ToSystem(window), GWLP_USERDATA, 0)));
    ::DestroyWindow(ToSystem(window));
}

// As the system lists them: message-only windows of our class, this
// process's only (other programs of ours have windows of that name too).
std::size_t UtilityWindowCount()
{
    std::size_t count = 0;
    for (::HWND window = nullptr;
         (window = ::FindWindowExW(kMessageOnlyParent, window, UtilityWindowClass(), nullptr)) != nullptr;) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        count += process == ::GetCurrentProcessId();
    }
    return count;
}

// The system would take a null window as the calling thread itself.
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return window != 0 && ::PostMessageW(ToSystem(window), msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(ToSystem(window), msg, wParam, lParam);
}

}
