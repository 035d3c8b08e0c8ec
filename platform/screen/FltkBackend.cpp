#include "platform/screen/FltkBackend.h"

#include "platform/messaging/MessageQueue.h"
#include "platform/screen/FltkErrorBox.h"
#include "platform/screen/FltkWindowPeer.h"
#include "platform/screen/FltkXlib.h"

#include <FL/Fl.H>

#include <cstdlib>
#include <stdexcept>
#include <utility>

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

FltkBackend::FltkBackend()
    : m_queue(Messaging::MessageQueue::ForCurrentThread())
{
    OpenDisplay();
    Fl::add_fd(m_queue->wake_fd(), FL_READ, DispatchPosted, this);
}

FltkBackend::~FltkBackend()
{
    Fl::remove_fd(m_queue->wake_fd(), FL_READ);
}

void FltkBackend::process_events(std::chrono::milliseconds timeout)
{
    wait(timeout.count() < 0 ? kForever : std::chrono::duration<double>(timeout).count());
}

// While an error waits to be raised the queue keeps its messages, so they are
// dispatched later and in order rather than past the error.
void FltkBackend::DispatchPosted(int, void* backend)
{
    auto& self = *static_cast<FltkBackend*>(backend);
    if (self.m_handler_error)
        return;
    try {
        self.m_queue->dispatch_pending();
    } catch (...) {
        self.m_handler_error = std::current_exception();
    }
}

void FltkBackend::wait(double seconds)
{
    Fl::wait(seconds);
    if (m_handler_error)
        std::rethrow_exception(std::exchange(m_handler_error, nullptr));
}

std::unique_ptr<WindowPeer> FltkBackend::create_window(const WindowSpec& spec, WindowClient& client)
{
    return std::make_unique<FltkWindowPeer>(spec, client);
}

void FltkBackend::show_error_box(const std::string& title, const std::string& text)
{
    FltkErrorBox box(title, text);
    box.run([this] { wait(kForever); });
}

}
