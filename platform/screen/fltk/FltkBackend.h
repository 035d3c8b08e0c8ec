#pragma once

#include "platform/screen/Backend.h"

#include <chrono>
#include <memory>
#include <string>

namespace Messaging {
class LinuxMessageQueue;
}

namespace Screen {

// Windows on the X display through FLTK. One loop serves the display's events
// and the calling thread's posted messages: their descriptor is watched next
// to the X connection, so the loop sleeps until either has work and
// never wakes on a timer of its own. The screen's pixels per inch are the
// desktop's (Xft.dpi) as the display was opened; windows and error boxes are
// drawn scaled to them. FLTK's state is per process: one backend at a time,
// used only by the thread that made it.
class FltkBackend final : public Backend {
public:
    // Raises std::runtime_error when the display cannot be opened.
    FltkBackend();
    ~FltkBackend() override;
    FltkBackend(const FltkBackend&) = delete;
    FltkBackend& operator=(const FltkBackend&) = delete;

    void process_events(std::chrono::milliseconds timeout) override;
    std::unique_ptr<WindowPeer> create_window(const WindowParams& params, WindowClient& client) override;
    void show_error_box(const std::string& title, const std::string& text) override;

private:
    static void DispatchPosted(int fd, void* posted);
    // One turn of the toolkit's loop; what a handler or a client raised
    // during it comes out here.
    static void Wait(double seconds);

    // The making thread's queue, kept alive while its descriptor is watched.
    std::shared_ptr<Messaging::LinuxMessageQueue> m_posted;
    int m_pixels_per_inch;
};

}
