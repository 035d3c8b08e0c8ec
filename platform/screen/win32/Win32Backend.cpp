#include "platform/screen/win32/Win32Backend.h"

#include "platform/core/Win32SystemLibrary.h"
#include "platform/core/Win32Utf16.h"
#include "platform/messaging/ErrorTrap.h"
#include "platform/screen/win32/Win32Dwmapi.h"
#include "platform/screen/win32/Win32WindowPeer.h"

#include <vector>
#include <windows.h>

#include <commctrl.h>

namespace Screen {

// Before anything is loaded or any window made (the system loads DLLs of its
// own for a window), DLLs are to be looked for in the system folder only.
std::unique_ptr<Backend> CreateSystemBackend()
{
    Core::Win32RestrictDllSearchToSystem();
    return std::make_unique<Win32Backend>(std::make_unique<Win32Dwmapi>());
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

Win32Backend::Win32Backend(std::unique_ptr<Win32DesktopWindowManager> window_manager)
    : m_window_manager(std::move(window_manager))
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
}

Win32Backend::~Win32Backend() = default;

void Win32Backend::process_events(std::chrono::milliseconds timeout)
{
    m_loop.process_events(timeout);
}

void Win32Backend::start_application(const std::string& title, const Graphics::TBitmap* icon)
{
    if (!m_application)
        m_application = std::make_unique<Win32ApplicationWindow>(title, icon, *m_window_manager);
}

std::unique_ptr<WindowPeer> Win32Backend::create_window(const WindowParams& params, WindowClient& client)
{
    start_application(params.title, params.icon);
    auto window = std::make_unique<Win32WindowPeer>(params, client, *m_application);
    m_application->add_form(window->handle());
    return window;
}

// With another program in front the thread has no active window; a box
// without an owner would then get a taskbar button of its own and might open
// behind that program, leaving the form disabled and no box in sight.
HWND Win32Backend::error_box_owner() const
{
    if (HWND active = ::GetActiveWindow())
        return active;
    if (!m_application)
        return nullptr;
    if (HWND form = m_application->main_form())
        return form;
    return m_application->handle();
}

// Once the box is gone the system activates its owner again. What a message
// dispatched meanwhile raised comes out after that.
void Win32Backend::show_error_box(const std::string& title, const std::string& text)
{
    const HWND owner = error_box_owner();
    {
        const OtherWindowsDisabled disabled(owner);
        ::MessageBoxW(owner, Core::ToUtf16(text).c_str(), Core::ToUtf16(title).c_str(), MB_OK | MB_ICONSTOP);
    }
    Messaging::RaiseTrappedError();
}

}
