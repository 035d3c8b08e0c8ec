#pragma once

#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/screen/Backend.h"
#include "platform/screen/Win32ApplicationWindow.h"

#include <memory>
#include <string>

namespace Screen {

// The system's own windows. Its loop is the system's message loop, which
// serves the forms' windows and the utility windows alike; the system's modal
// loops (the error box's) go on dispatching posted messages too.
class Win32Backend final : public Backend {
public:
    // Loads the common controls the manifest asks for, so that the buttons
    // and the box are drawn in the system's visual style.
    Win32Backend();
    ~Win32Backend() override;

    void process_events(std::chrono::milliseconds timeout) override;
    // The first window made also makes the application's window, which owns
    // every form and outlives them all.
    std::unique_ptr<WindowPeer> create_window(const WindowParams& params, WindowClient& client) override;
    // The system's message box, owned by the thread's active window, else by
    // the main form (the program is in the background), else by the
    // application's window; the thread's other windows are disabled while it
    // is open. Before any form exists it stands alone.
    void show_error_box(const std::string& title, const std::string& text) override;

private:
    HWND error_box_owner() const;

    Messaging::ThreadMessageLoop m_loop;
    std::unique_ptr<Win32ApplicationWindow> m_application;
};

}
