#include "platform/screen/Win32ApplicationWindow.h"

#include "platform/core/Win32Utf16.h"

#include <system_error>

namespace Screen {

namespace {

// No frame of its own to size: the button in the taskbar is all of it.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
// Off every screen, where the system keeps minimised windows: a window
// system that draws a window of no size as a pixel (Wine's, on X) shows
// nothing of it.
constexpr int kOffScreen = -32000;

}

Win32ApplicationWindow::Win32ApplicationWindow(const std::string& title, const Graphics::TBitmap* icon)
{
    // The window procedure takes m_window from the first message.
    ::CreateWindowExW(0, window_class(), Core::ToUtf16(title).c_str(), kStyle, kOffScreen, kOffScreen, 0, 0,
                      nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!m_window)
        throw std::system_error(int(::GetLastError()), std::system_category(), "CreateWindowEx");
    if (icon && (m_icon = MakeWin32Icon(*icon)))
        SetWin32Icon(m_window, m_icon.get());
    ::ShowWindow(m_window, SW_SHOWNOACTIVATE);
}

Win32ApplicationWindow::~Win32ApplicationWindow()
{
    ::DestroyWindow(m_window);
}

void Win32ApplicationWindow::add_form(HWND form)
{
    if (!main_form())
        m_main_form = form;
}

HWND Win32ApplicationWindow::main_form() const
{
    return ::IsWindow(m_main_form) ? m_main_form : nullptr;
}

const wchar_t* Win32ApplicationWindow::window_class()
{
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ApplicationWindow";
        return ::RegisterClassExW(&windowClass);
    }();
    if (atom == 0)
        throw std::system_error(int(::GetLastError()), std::system_category(), "RegisterClassEx");
    return MAKEINTATOM(atom);
}

LRESULT CALLBACK Win32ApplicationWindow::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Win32ApplicationWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32ApplicationWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (msg == WM_NCDESTROY)
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return self ? self->handle(msg, wParam, lParam) : ::DefWindowProcW(window, msg, wParam, lParam);
}

LRESULT Win32ApplicationWindow::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        if (HWND form = main_form())
            ::PostMessageW(form, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_RESTORE) {
            ::DefWindowProcW(m_window, msg, wParam, lParam);
            activate_last_popup();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        activate_last_popup();
        return 0;
    }
    return ::DefWindowProcW(m_window, msg, wParam, lParam);
}

// Activated (from the taskbar, by Alt+Tab) or restored, it passes the
// activation on to the window the user was last in: the main form, or the
// popup last active over it (the error box, when one is open). The chain
// starts at the form, as this window's own record names itself once it has
// been active.
void Win32ApplicationWindow::activate_last_popup() const
{
    HWND popup = main_form();
    if (!popup)
        return;
    for (HWND next = ::GetLastActivePopup(popup); next && next != popup; next = ::GetLastActivePopup(popup))
        popup = next;
    if (::IsWindowVisible(popup) && ::IsWindowEnabled(popup))
        ::SetActiveWindow(popup);
}

}
