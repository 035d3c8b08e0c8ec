#include "platform/screen/win32/Win32ApplicationWindow.h"

#include "platform/core/Win32Utf16.h"
#include "platform/messaging/Win32WindowClass.h"
#include "platform/screen/win32/Win32IconicBitmap.h"
#include "platform/screen/win32/Win32WindowPeer.h"

#include <algorithm>
#include <cmath>

#include <system_error>

namespace Screen {

namespace {

// No frame of its own to size: the button in the taskbar is all of it.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
// Off every screen, where the system keeps minimised windows: a window
// system that draws a window of no size as a pixel (Wine's, on X) shows
// nothing of it.
constexpr int kOffScreen = -32000;
// Posted to itself: a form's picture changed since the window manager was last told.
constexpr UINT kPictureChanged = WM_APP;

}

Win32ApplicationWindow::Win32ApplicationWindow(const std::string& title, const Graphics::TBitmap* icon,
                                               Win32DesktopWindowManager& window_manager)
    : m_window_manager(window_manager)
{
    // The window procedure takes m_window from the first message.
    ::CreateWindowExW(0, window_class(), Core::ToUtf16(title).c_str(), kStyle, kOffScreen, kOffScreen, 0, 0,
                      nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!m_window)
        throw std::system_error(int(::GetLastError()), std::system_category(), "CreateWindowEx");
    if (icon && (m_icon = MakeWin32Icon(*icon)))
        SetWin32Icon(m_window, m_icon.get());
    m_window_manager.represent_by_iconic_bitmaps(m_window);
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

void Win32ApplicationWindow::picture_changed(HWND form)
{
    if (form != main_form() || m_change_posted)
        return;
    m_change_posted = ::PostMessageW(m_window, kPictureChanged, 0, 0);
}

const wchar_t* Win32ApplicationWindow::window_class()
{
    static const Messaging::Win32WindowClass windowClass(L"ApplicationWindow",
                                                         Win32WindowProcedure<Win32ApplicationWindow>);
    return windowClass.name();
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
    case kPictureChanged:
        m_change_posted = false;
        m_window_manager.invalidate_iconic_bitmaps(m_window);
        return 0;
    case WM_DWMSENDICONICTHUMBNAIL:
        send_thumbnail(HIWORD(lParam), LOWORD(lParam));
        return 0;
    case WM_DWMSENDICONICLIVEPREVIEWBITMAP:
        send_live_preview();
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

// The main form's client picture, whole, fitted into the size asked with its
// proportions kept. While the form is minimised it is the last one shown.
void Win32ApplicationWindow::send_thumbnail(int max_width, int max_height) const
{
    const Win32WindowPeer* form = Win32WindowPeer::FromHandle(main_form());
    if (!form || form->picture().Empty())
        return;
    const Graphics::TBitmap& picture = form->picture();
    const double fit = std::min(double(max_width) / picture.Width(), double(max_height) / picture.Height());
    const int width = std::clamp(int(std::lround(picture.Width() * fit)), 1, max_width);
    const int height = std::clamp(int(std::lround(picture.Height() * fit)), 1, max_height);
    if (const Win32Bitmap bitmap = MakeWin32IconicBitmap(picture, width, height))
        m_window_manager.set_iconic_thumbnail(m_window, bitmap.get());
}

// The main form's client picture at its size, where the form's client area
// lies on the screen.
void Win32ApplicationWindow::send_live_preview() const
{
    HWND form_window = main_form();
    const Win32WindowPeer* form = Win32WindowPeer::FromHandle(form_window);
    if (!form || form->picture().Empty())
        return;
    const Graphics::TBitmap& picture = form->picture();
    POINT client{0, 0};
    ::ClientToScreen(form_window, &client);
    RECT own{};
    ::GetWindowRect(m_window, &own);
    if (const Win32Bitmap bitmap = MakeWin32IconicBitmap(picture, picture.Width(), picture.Height()))
        m_window_manager.set_iconic_live_preview(m_window, bitmap.get(), {client.x - own.left, client.y - own.top});
}

}
