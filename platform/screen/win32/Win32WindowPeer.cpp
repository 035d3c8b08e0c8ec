#include "platform/screen/win32/Win32WindowPeer.h"

#include "platform/core/ScopeGuard.h"
#include "platform/core/Win32Utf16.h"
#include "platform/messaging/ErrorTrap.h"
#include "platform/messaging/Win32WindowClass.h"
#include "platform/screen/win32/Win32ApplicationWindow.h"
#include "platform/screen/win32/Win32Button.h"

#include <system_error>

namespace Screen {

namespace {

// Sizeable, with a maximise box: the controls keep their places and the rest
// of the client area shows the form's colour.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// A TColor is 0x00BBGGRR; the system's 32-bit pixel is 0x00RRGGBB.
constexpr std::uint32_t ToSystemPixel(Graphics::TColor color)
{
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

COLORREF ToColorRef(Graphics::TColor color)
{
    return COLORREF(Graphics::ColorToRGB(color));
}

// The window's rectangle: its outer corner where the form says (frame and
// title bar included), sized so that its client area has the form's size, at
// the monitor's resolution.
RECT OuterRect(const Bounds& client, UINT dpi)
{
    RECT rect{0, 0, client.width, client.height};
    ::AdjustWindowRectExForDpi(&rect, kStyle, FALSE, 0, dpi);
    return {client.left, client.top, client.left + rect.right - rect.left, client.top + rect.bottom - rect.top};
}

void SetWindowRect(HWND window, const RECT& rect)
{
    ::SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

}

// The window is made first at the form's own size; only then is the
// resolution of the monitor it is on known, and it is placed and sized for it.
Win32WindowPeer::Win32WindowPeer(const WindowParams& params, WindowClient& client, Win32ApplicationWindow& owner)
    : m_client(client)
    , m_owner(owner)
    , m_color(params.color)
    , m_background(::CreateSolidBrush(ToColorRef(m_color)))
    , m_form_pixels_per_inch(params.pixels_per_inch)
{
    const RECT outer = OuterRect(params.client, USER_DEFAULT_SCREEN_DPI);
    // The window procedure takes m_window from the first message.
    ::CreateWindowExW(0, window_class(), Core::ToUtf16(params.caption).c_str(), kStyle, outer.left, outer.top,
                      outer.right - outer.left, outer.bottom - outer.top, owner.handle(), nullptr,
                      ::GetModuleHandleW(nullptr), this);
    if (!m_window)
        throw std::system_error(int(::GetLastError()), std::system_category(), "CreateWindowEx");
    if (params.icon && (m_icon = MakeWin32Icon(*params.icon)))
        SetWin32Icon(m_window, m_icon.get());
    const UINT dpi = ::GetDpiForWindow(m_window);
    m_painting.set_scale({int(dpi), m_form_pixels_per_inch});
    if (dpi != USER_DEFAULT_SCREEN_DPI)
        SetWindowRect(m_window, OuterRect(scale().to_screen(params.client), dpi));
}

Win32WindowPeer::~Win32WindowPeer()
{
    ::DestroyWindow(m_window);
}

const wchar_t* Win32WindowPeer::window_class()
{
    static const Messaging::Win32WindowClass windowClass(L"FormWindow", Win32WindowProcedure<Win32WindowPeer>,
                                                         ::LoadCursorW(nullptr, IDC_ARROW));
    return windowClass.name();
}

std::unique_ptr<ButtonPeer> Win32WindowPeer::add_button(const Bounds& bounds, const std::string& caption,
                                                        const FontParams& font, ButtonClient& client)
{
    const auto kind = m_focus ? Win32Button::Kind::Plain : Win32Button::Kind::Default;
    auto button = std::make_unique<Win32Button>(m_window, bounds, caption, font, kind, scale(), client);
    if (!m_focus)
        m_focus = button->handle();
    return button;
}

void Win32WindowPeer::show()
{
    ::ShowWindow(m_window, SW_SHOW);
}

void Win32WindowPeer::hide()
{
    ::ShowWindow(m_window, SW_HIDE);
}

void Win32WindowPeer::invalidate()
{
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void Win32WindowPeer::invalidate(const Bounds& area)
{
    const Bounds shown = scale().to_screen(area);
    const RECT rect{shown.left, shown.top, shown.left + shown.width, shown.top + shown.height};
    ::InvalidateRect(m_window, &rect, FALSE);
}

void Win32WindowPeer::update()
{
    ::UpdateWindow(m_window);
    Messaging::RaiseTrappedError();
}

Win32WindowPeer* Win32WindowPeer::FromHandle(HWND window)
{
    if (!window || ::GetClassLongPtrW(window, GCW_ATOM) != reinterpret_cast<ULONG_PTR>(window_class()))
        return nullptr;
    return reinterpret_cast<Win32WindowPeer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT Win32WindowPeer::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers everything
    case WM_CLOSE:
        Messaging::TrapErrors([this] { m_client.close_requested(); });
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0)
            if (Win32Button* button = Win32Button::FromHandle(reinterpret_cast<HWND>(lParam)))
                button->press();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE)
            if (HWND owner = ::GetWindow(m_window, GW_OWNER))
                return ::SendMessageW(owner, WM_SYSCOMMAND, wParam, lParam);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            remember_focus();
        break;
    case WM_SETFOCUS:
        if (m_focus && ::IsChild(m_window, m_focus))
            ::SetFocus(m_focus);
        return 0;
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(m_background.get());
    case WM_SYSCOLORCHANGE:
        system_colors_changed();
        return 0;
    case WM_DPICHANGED:
        rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    return ::DefWindowProcW(m_window, msg, wParam, lParam);
}

// The form's colour may be a system colour; the buttons, being the system's
// own controls, learn of the change only from their window.
void Win32WindowPeer::system_colors_changed()
{
    m_background.reset(::CreateSolidBrush(ToColorRef(m_color)));
    for (HWND child = ::GetWindow(m_window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ::SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
    ::InvalidateRect(m_window, nullptr, FALSE);
}

// The control the user left the focus on gets it back when the window is
// activated again.
void Win32WindowPeer::remember_focus()
{
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_window, focus))
        m_focus = focus;
}

// Moved to a monitor of another resolution: the system suggests the new
// rectangle, and the buttons and the picture follow the new scale.
void Win32WindowPeer::rescale(UINT dpi, const RECT& suggested)
{
    m_painting.set_scale({int(dpi), m_form_pixels_per_inch});
    SetWindowRect(m_window, suggested);
    ::EnumChildWindows(
        m_window,
        [](HWND child, LPARAM scale) {
            if (Win32Button* button = Win32Button::FromHandle(child))
                button->place(*reinterpret_cast<const DisplayScale*>(scale));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scale()));
    ::InvalidateRect(m_window, nullptr, FALSE);
}

// Only the box the system asks for is painted, to whole blocks of form
// pixels, and sent; a new size or scale has nothing worth keeping.
void Win32WindowPeer::paint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_window, &paint);
    const Core::ScopeGuard end([&] { ::EndPaint(m_window, &paint); });
    RECT client;
    ::GetClientRect(m_window, &client);
    const Bounds asked{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
                       paint.rcPaint.bottom - paint.rcPaint.top};
    const Bounds area = m_painting.repaint(m_painting.form_area_to_repaint(client.right, client.bottom, asked),
                                           [this](Graphics::TBitmap& form, const Bounds& form_area) {
                                               Messaging::TrapErrors([&] { m_client.paint_client(form, form_area); });
                                           });
    if (area.Empty())
        return;

    m_system_pixels.resize(std::size_t(area.width) * std::size_t(area.height));
    auto out = m_system_pixels.begin();
    const Graphics::TBitmap& screen = m_painting.screen();
    for (int y = area.top; y < area.top + area.height; ++y)
        for (Graphics::TColor pixel : screen.ScanLine(y).subspan(std::size_t(area.left), std::size_t(area.width)))
            *out++ = ToSystemPixel(pixel);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = area.width;
    info.bmiHeader.biHeight = -area.height; // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, area.left, area.top, DWORD(area.width), DWORD(area.height), 0, 0, 0, UINT(area.height),
                        m_system_pixels.data(), &info, DIB_RGB_COLORS);
    m_owner.picture_changed(m_window);
}

}
