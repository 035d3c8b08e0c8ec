#pragma once

// Before the system's header, whose macros would rename the colour helpers.
#include "platform/screen/win32/Win32Icon.h"
#include "platform/screen/win32/Win32DesktopWindowManager.h"
#include "platform/screen/win32/Win32WindowProcedure.h"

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
// Having no picture of its own, it gives the desktop window manager the main
// form's for the taskbar's thumbnail, Alt+Tab and Peek.
class Win32ApplicationWindow final {
public:
    Win32ApplicationWindow(const std::string& title, const Graphics::TBitmap* icon,
                           Win32DesktopWindowManager& window_manager);
    ~Win32ApplicationWindow();
    Win32ApplicationWindow(const Win32ApplicationWindow&) = delete;
    Win32ApplicationWindow& operator=(const Win32ApplicationWindow&) = delete;

    HWND handle() const { return m_window; }
    // The first form created under it is the main form.
    void add_form(HWND form);
    // Null once the main form's window is gone.
    HWND main_form() const;
    // The form showed a new picture. The window manager is told at most
    // once for any number of paints in a row (a tick paints more than once).
    void picture_changed(HWND form);

private:
    static const wchar_t* window_class();
    friend LRESULT CALLBACK Win32WindowProcedure<Win32ApplicationWindow>(HWND window, UINT msg, WPARAM wParam,
                                                                         LPARAM lParam);
    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void activate_last_popup() const;
    void send_thumbnail(int max_width, int max_height) const;
    void send_live_preview() const;

    Win32DesktopWindowManager& m_window_manager;
    HWND m_window = nullptr;
    HWND m_main_form = nullptr;
    bool m_change_posted = false;
    Win32Icon m_icon;
};

}
