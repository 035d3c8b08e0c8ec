#include "platform/screen/fltk/FltkBackend.h"

#include "platform/messaging/ErrorTrap.h"
#include "platform/screen/fltk/FltkErrorBox.h"
#include "platform/screen/fltk/FltkWindowPeer.h"
#include "platform/screen/fltk/XlibXftDpi.h"
#include "platform/screen/fltk/XlibHeaders.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>
#include <stdexcept>

namespace Screen {

namespace {

// fl_open_display() ends the process when there is no display; opening the
// connection ourselves lets the caller report it instead.
void OpenDisplay()
{
    if (fl_display)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        throw std::runtime_error(std::string("Cannot open the X display \"") + (name ? name : "") + "\"");
    }
    fl_open_display(display);
}

constexpr double kForever = 1e20; // what Fl::wait() waits when given no time

}

std::unique_ptr<Backend> CreateSystemBackend()
{
    return std::make_unique<FltkBackend>();
}

FltkBackend::FltkBackend()
{
    OpenDisplay();
    m_pixels_per_inch = XftDpi(XResourceManagerString(fl_display));
    Fl::add_fd(m_posted.descriptor(), FL_READ, DispatchPosted, &m_posted);
}

FltkBackend::~FltkBackend()
{
    Fl::remove_fd(m_posted.descriptor(), FL_READ);
}

void FltkBackend::process_events(std::chrono::milliseconds timeout)
{
    Wait(timeout.count() < 0 ? kForever : std::chrono::duration<double>(timeout).count());
}

// While an error waits to be raised the queue keeps its messages, so they are
// dispatched later and in order rather than past the error.
void FltkBackend::DispatchPosted(int, void* posted)
{
    if (!Messaging::ErrorTrapped())
        Messaging::TrapErrors([posted] { static_cast<Messaging::LinuxPostedMessages*>(posted)->dispatch(); });
}

void FltkBackend::Wait(double seconds)
{
    Fl::wait(seconds);
    Messaging::RaiseTrappedError();
}

std::unique_ptr<WindowPeer> FltkBackend::create_window(const WindowParams& params, WindowClient& client)
{
    return std::make_unique<FltkWindowPeer>(params, m_pixels_per_inch, client);
}

void FltkBackend::show_error_box(const std::string& title, const std::string& text)
{
    const DisplayScale scale(m_pixels_per_inch, DisplayScale::kDefaultPixelsPerInch);
    FltkErrorBox::Show(title, text, scale, [] { Wait(kForever); });
}

}
