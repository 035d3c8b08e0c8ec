#pragma once

#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/screen/Backend.h"
#include "platform/screen/win32/Win32ApplicationWindow.h"
#include "platform/screen/win32/Win32DesktopWindowManager.h"

#include <memory>
#include <string>

namespace Screen {

// The system's own windows. Its loop is the system's message loop, which
// serves the forms' windows and the utility windows alike; the system's modal
// loops (the error box's) go on dispatching posted messages too.
class Win32Backend final : public Backend {
public:
    // Loads the common controls the manifest asks for, so that the buttons
    // and the box are drawn in the system's visual style. The window manager
    // is handed the forms' pictures for the taskbar.
    explicit Win32Backend(std::unique_ptr<Win32DesktopWindowManager> window_manager);
    ~Win32Backend() override;

    // Makes the application's window, which owns every form and outlives them all.
    void start_application(const std::string& title, const Graphics::TBitmap* icon) override;
    void process_events(std::chrono::milliseconds timeout) override;
    // A program that did not start the application starts it with the
    // first window's title and icon.
    std::unique_ptr<WindowPeer> create_window(const WindowParams& params, WindowClient& client) override;
    // The system's message box, owned by the thread's active window, else by
    // the main form (the program is in the background), else by the
    // application's window; the thread's other windows are disabled while it
    // is open.
    void show_error_box(const std::string& title, const std::string& text) override;

private:
    HWND error_box_owner() const;

    Messaging::ThreadMessageLoop m_loop;
    std::unique_ptr<Win32DesktopWindowManager> m_window_manager;
    std::unique_ptr<Win32ApplicationWindow> m_application;
};

}
