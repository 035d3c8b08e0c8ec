#pragma once

#include "platform/screen/Backend.h"

#include <memory>
#include <string>
#include <type_traits>
#include <windows.h>

namespace Screen {

// The system's push button on a form's window. Space presses it while it has
// the focus, and so does Enter (through the loop's dialog handling, the
// button being the window's default one); the window passes the press on.
// Its caption is in the stored face and height, or in the system's GUI face
// where the machine has no face of that name; at a scale other than the
// form's own, a bitmap face gives way to its outline successor. Its place
// and its font's height are in the form's pixels, shown at the window's scale.
class Win32Button final : public ButtonPeer {
public:
    enum class Kind { Default, Plain };

    Win32Button(HWND parent, const Bounds& bounds, const std::string& caption, const FontParams& font, Kind kind,
                const DisplayScale& scale, ButtonClient& client);
    ~Win32Button() override;
    Win32Button(const Win32Button&) = delete;
    Win32Button& operator=(const Win32Button&) = delete;

    HWND handle() const { return m_button; }
    // The button behind a child window of a form's window (every child is one).
    static Win32Button* FromHandle(HWND window);
    void press();
    // Moves and sizes the button, and sizes its text, for the scale.
    void place(const DisplayScale& scale);

private:
    struct FontDeleter {
        void operator()(HFONT font) const { ::DeleteObject(font); }
    };
    using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

    static Font MakeFont(const FontParams& font, const DisplayScale& scale);

    ButtonClient& m_client;
    Bounds m_bounds;
    FontParams m_font_params;
    Font m_font;
    HWND m_button;
};

}
