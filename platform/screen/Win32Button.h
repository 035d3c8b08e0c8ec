#pragma once

#include "platform/screen/Backend.h"

#include <string>
#include <windows.h>

namespace Screen {

// The system's push button on a form's window. Space presses it while it has
// the focus, and so does Enter (through the loop's dialog handling, the
// button being the window's default one); the window passes the press on.
class Win32Button final : public ButtonPeer {
public:
    enum class Kind { Default, Plain };

    Win32Button(HWND parent, const Bounds& bounds, const std::string& caption, Kind kind, ButtonClient& client);
    ~Win32Button() override;
    Win32Button(const Win32Button&) = delete;
    Win32Button& operator=(const Win32Button&) = delete;

    HWND handle() const { return m_button; }
    // The button behind a child window of a form's window (every child is one).
    static Win32Button* FromHandle(HWND window);
    void press();

private:
    ButtonClient& m_client;
    HWND m_button;
};

}
