#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/screen/Backend.h"
#include "platform/screen/ScaledPainting.h"
#include "platform/screen/win32/Win32Icon.h"
#include "platform/screen/win32/Win32WindowProcedure.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include <windows.h>

namespace Screen {

// A form's top-level window, at the resolution of the monitor it is on (the
// program being aware of each monitor's) and rescaled when moved to another.
// The client paints into one bitmap of the whole client area in its own
// pixels, kept between paints; on WM_PAINT the part to repaint is painted
// there, enlarged to the scale and copied to the screen in one step, the
// buttons (child windows of the system) left as they are. Closing it is only
// asked of the client. Owned by the application's window, it has no taskbar
// button of its own and leaves minimising to that window, and tells it of
// each picture shown, for the taskbar's pictures of the form.
class Win32ApplicationWindow;

class Win32WindowPeer final : public WindowPeer {
public:
    Win32WindowPeer(const WindowParams& params, WindowClient& client, Win32ApplicationWindow& owner);
    ~Win32WindowPeer() override;
    Win32WindowPeer(const Win32WindowPeer&) = delete;
    Win32WindowPeer& operator=(const Win32WindowPeer&) = delete;

    // The first button added is the window's default button and has the
    // focus whenever the window is activated, until the user moves it.
    std::unique_ptr<ButtonPeer> add_button(const Bounds& bounds, const std::string& caption,
                                           const FontParams& font, ButtonClient& client) override;
    void show() override;
    void hide() override;
    void invalidate() override;
    void invalidate(const Bounds& area) override;
    void update() override;

    HWND handle() const { return m_window; }
    // The peer behind a form's window; null for any other window, or once it is gone.
    static Win32WindowPeer* FromHandle(HWND window);
    // What the client area showed last, in the screen's pixels; kept while
    // the window is hidden or minimised.
    const Graphics::TBitmap& picture() const { return m_painting.screen(); }

private:
    struct BrushDeleter {
        void operator()(HBRUSH brush) const { ::DeleteObject(brush); }
    };
    using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, BrushDeleter>;

    static const wchar_t* window_class();
    friend LRESULT CALLBACK Win32WindowProcedure<Win32WindowPeer>(HWND window, UINT msg, WPARAM wParam,
                                                                  LPARAM lParam);
    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
    const DisplayScale& scale() const { return m_painting.scale(); }
    void rescale(UINT dpi, const RECT& suggested);
    void paint();
    void remember_focus();
    void system_colors_changed();

    WindowClient& m_client;
    Win32ApplicationWindow& m_owner;
    // May name a system colour, which the user may change meanwhile.
    Graphics::TColor m_color;
    HWND m_window = nullptr;
    Win32Icon m_icon;
    // Behind the buttons' edges, as behind everything else.
    Brush m_background;
    HWND m_focus = nullptr;
    int m_form_pixels_per_inch;
    ScaledPainting m_painting;
    // The part being sent to the screen, in the system's pixel order.
    std::vector<std::uint32_t> m_system_pixels;
};

}
