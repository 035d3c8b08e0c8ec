#include "platform/screen/Win32Button.h"

#include "platform/core/Win32Utf16.h"
#include "platform/messaging/ErrorTrap.h"

#include <system_error>

namespace Screen {

Win32Button::Win32Button(HWND parent, const Bounds& bounds, const std::string& caption, Kind kind,
                         ButtonClient& client)
    : m_client(client)
    , m_button(::CreateWindowExW(0, L"BUTTON", Core::ToUtf16(caption).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                     (kind == Kind::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                 bounds.left, bounds.top, bounds.width, bounds.height, parent, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr))
{
    if (!m_button)
        throw std::system_error(int(::GetLastError()), std::system_category(), "CreateWindowEx BUTTON");
    ::SetWindowLongPtrW(m_button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SendMessageW(m_button, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

Win32Button::~Win32Button()
{
    ::DestroyWindow(m_button);
}

Win32Button* Win32Button::FromHandle(HWND window)
{
    return window ? reinterpret_cast<Win32Button*>(::GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

void Win32Button::press()
{
    // The press may destroy this button; the client outlives it.
    ButtonClient& client = m_client;
    Messaging::TrapErrors([&client] { client.button_pressed(); });
}

}
