#include "platform/screen/win32/Win32Button.h"

#include "platform/core/Win32Utf16.h"
#include "platform/messaging/ErrorTrap.h"

#include <system_error>

namespace Screen {

namespace {

enum class Face { Missing, Bitmap, Outline };

// What the machine has under that name, by the type the system reports for
// it: a bitmap face has a few fixed sizes, an outline face every size.
Face InstalledFace(const std::wstring& name)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    if (name.empty() || name.size() >= LF_FACESIZE)
        return Face::Missing;
    name.copy(wanted.lfFaceName, name.size());
    Face found = Face::Missing;
    const auto note = [](const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM found) -> int {
        *reinterpret_cast<Face*>(found) = (type & RASTER_FONTTYPE) ? Face::Bitmap : Face::Outline;
        return 0;
    };
    HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(screen, &wanted, note, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

std::wstring GuiFace()
{
    LOGFONTW gui{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    return gui.lfFaceName;
}

// The outline face the system ships in place of its classic bitmap sans serif.
constexpr const wchar_t* kOutlineSuccessor = L"Microsoft Sans Serif";

// At the form's own resolution the stored face as it is. At any other scale
// a bitmap face would be drawn at the nearest size it has, or its pixels
// doubled, so the caption takes the outline successor instead. Where a face
// is missing, the GUI font's face: only its face, as its height is already
// at the system's resolution and would be scaled twice.
std::wstring CaptionFace(const std::wstring& stored, const DisplayScale& scale)
{
    switch (InstalledFace(stored)) {
    case Face::Missing:
        return GuiFace();
    case Face::Bitmap:
        if (scale.identity())
            return stored;
        return InstalledFace(kOutlineSuccessor) == Face::Missing ? GuiFace() : kOutlineSuccessor;
    case Face::Outline:
        break;
    }
    return stored;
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

// The stored height scaled once, its sign (character or line height) kept.
Win32Button::Font Win32Button::MakeFont(const FontParams& font, const DisplayScale& scale)
{
    const int height = font.height < 0 ? -scale.to_screen(-font.height) : scale.to_screen(font.height);
    const std::wstring face = CaptionFace(Core::ToUtf16(font.name), scale);
    return Font(::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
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
