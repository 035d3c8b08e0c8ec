#include "platform/screen/Win32Button.h"

#include "platform/core/Win32Utf16.h"
#include "platform/messaging/ErrorTrap.h"

#include <system_error>

namespace Screen {

namespace {

bool FaceInstalled(const std::wstring& face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    if (face.empty() || face.size() >= LF_FACESIZE)
        return false;
    face.copy(wanted.lfFaceName, face.size());
    bool found = false;
    const auto note = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
    };
    HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(screen, &wanted, note, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

}

Win32Button::Win32Button(HWND parent, const Bounds& bounds, const std::string& caption, const FontParams& font,
                         Kind kind, const DisplayScale& scale, ButtonClient& client)
    : m_client(client)
    , m_bounds(bounds)
    , m_font_params(font)
    , m_button(::CreateWindowExW(0, L"BUTTON", Core::ToUtf16(caption).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                     (kind == Kind::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                 bounds.left, bounds.top, bounds.width, bounds.height, parent, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr))
{
    if (!m_button)
        throw std::system_error(int(::GetLastError()), std::system_category(), "CreateWindowEx BUTTON");
    ::SetWindowLongPtrW(m_button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    place(scale);
}

// The stored height, or the GUI font's, scaled; its sign (character or line
// height) kept.
Win32Button::Font Win32Button::MakeFont(const FontParams& font, const DisplayScale& scale)
{
    const auto scaled = [&scale](LONG height) {
        return height < 0 ? -scale.to_screen(-height) : scale.to_screen(height);
    };
    const std::wstring face = Core::ToUtf16(font.name);
    if (!FaceInstalled(face)) {
        LOGFONTW gui{};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
        gui.lfHeight = scaled(gui.lfHeight);
        gui.lfWidth = 0;
        return Font(::CreateFontIndirectW(&gui));
    }
    return Font(::CreateFontW(scaled(font.height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              face.c_str()));
}

// The old font is deleted only once the button has the new one.
void Win32Button::place(const DisplayScale& scale)
{
    const Bounds shown = scale.to_screen(m_bounds);
    ::MoveWindow(m_button, shown.left, shown.top, shown.width, shown.height, TRUE);
    Font font = MakeFont(m_font_params, scale);
    ::SendMessageW(m_button, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    m_font = std::move(font);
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
