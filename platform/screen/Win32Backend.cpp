#include "platform/screen/Win32Backend.h"

#include "platform/core/Utf16.h"
#include "platform/messaging/ErrorTrap.h"
#include "platform/screen/Win32FormWindow.h"

#include <vector>
#include <windows.h>

#include <commctrl.h>

namespace Screen {

std::unique_ptr<Backend> CreateSystemBackend()
{
    return std::make_unique<Win32Backend>();
}

namespace {

// The thread's enabled, visible top-level windows other than `owner`, disabled
// for as long as this lives; the message box disables its owner itself.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND owner)
        : m_owner(owner)
    {
        ::EnumThreadWindows(::GetCurrentThreadId(), Disable, reinterpret_cast<LPARAM>(this));
    }
    ~OtherWindowsDisabled()
    {
        for (HWND window : m_disabled)
            if (::IsWindow(window))
                ::EnableWindow(window, TRUE);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM self)
    {
        auto& disabling = *reinterpret_cast<OtherWindowsDisabled*>(self);
        if (window != disabling.m_owner && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
            ::EnableWindow(window, FALSE);
            disabling.m_disabled.push_back(window);
        }
        return TRUE;
    }

    HWND m_owner;
    std::vector<HWND> m_disabled;
};

}

Win32Backend::Win32Backend()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
}

void Win32Backend::process_events(std::chrono::milliseconds timeout)
{
    m_loop.process_events(timeout);
}

std::unique_ptr<WindowPeer> Win32Backend::create_window(const WindowParams& params, WindowClient& client)
{
    return std::make_unique<Win32FormWindow>(params, client);
}

// Once the box is gone the system activates its owner again. What a message
// dispatched meanwhile raised comes out after that.
void Win32Backend::show_error_box(const std::string& title, const std::string& text)
{
    const HWND owner = ::GetActiveWindow();
    {
        const OtherWindowsDisabled disabled(owner);
        ::MessageBoxW(owner, Core::ToUtf16(text).c_str(), Core::ToUtf16(title).c_str(), MB_OK | MB_ICONSTOP);
    }
    Messaging::RaiseTrappedError();
}

}
