#include "platform/screen/fltk/FltkBackend.h"

#include "platform/messaging/ErrorTrap.h"
#include "platform/messaging/LinuxMessageQueue.h"
#include "platform/screen/fltk/FltkDisplay.h"
#include "platform/screen/fltk/FltkErrorBox.h"
#include "platform/screen/fltk/FltkFormWindow.h"

#include <FL/Fl.H>

namespace Screen {

namespace {

constexpr double kForever = 1e20; // what Fl::wait() waits when given no time

}

std::unique_ptr<Backend> CreateSystemBackend()
{
    return std::make_unique<FltkBackend>();
}

FltkBackend::FltkBackend()
    : m_posted(Messaging::LinuxMessageQueue::ForCurrentThread())
    , m_pixels_per_inch(OpenDisplay())
{
    // Only watched for reading: the queue reads and closes its descriptor itself.
    Fl::add_fd(m_posted->wake_fd(), FL_READ, DispatchPosted, m_posted.get());
}

FltkBackend::~FltkBackend()
{
    Fl::remove_fd(m_posted->wake_fd(), FL_READ);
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
        Messaging::TrapErrors([posted] { static_cast<Messaging::LinuxMessageQueue*>(posted)->dispatch_pending(); });
}

void FltkBackend::Wait(double seconds)
{
    Fl::wait(seconds);
    Messaging::RaiseTrappedError();
}

std::unique_ptr<WindowPeer> FltkBackend::create_window(const WindowParams& params, WindowClient& client)
{
    return std::make_unique<FltkFormWindow>(params, DisplayScale(m_pixels_per_inch, params.pixels_per_inch), client);
}

void FltkBackend::show_error_box(const std::string& title, const std::string& text)
{
    const DisplayScale scale(m_pixels_per_inch, DisplayScale::kDefaultPixelsPerInch);
    FltkErrorBox::Show(title, text, scale, [] { Wait(kForever); });
}

}
