#pragma once

#include "platform/screen/Win32Icon.h"

#include <string>
#include <windows.h>

namespace Screen {

// The application's own window, as the system sees the program: visible but
// of no size, titled with the application title and carrying its icon, it
// owns the forms, so its button is the program's one button in the taskbar
// and in Alt+Tab, and the forms have none of their own. Minimised, it hides
// the forms it owns; restored or activated, it hands the activation on to
// the window the user was last in (a form, or the error box over it);
// closed from the taskbar, it closes the main form. It must outlive the forms.
class Win32ApplicationWindow final {
public:
    Win32ApplicationWindow(const std::string& title, const Graphics::TBitmap* icon);
    ~Win32ApplicationWindow();
    Win32ApplicationWindow(const Win32ApplicationWindow&) = delete;
    Win32ApplicationWindow& operator=(const Win32ApplicationWindow&) = delete;

    HWND handle() const { return m_window; }
    // The first form created under it is the main form.
    void add_form(HWND form);
    // Null once the main form's window is gone.
    HWND main_form() const;

private:
    static const wchar_t* window_class();
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void activate_last_popup() const;

    HWND m_window = nullptr;
    HWND m_main_form = nullptr;
    Win32Icon m_icon;
};

}
