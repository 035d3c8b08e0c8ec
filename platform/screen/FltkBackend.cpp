#include "platform/screen/FltkBackend.h"

#include "platform/messaging/MessageQueue.h"
#include "platform/screen/FltkErrorBox.h"
#include "platform/screen/FltkWindowPeer.h"
#include "platform/screen/FltkXlib.h"

#include <FL/Fl.H>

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

void DispatchPosted(int, void* queue)
{
    static_cast<Messaging::MessageQueue*>(queue)->dispatch_pending();
}

}

FltkBackend::FltkBackend()
    : m_queue(Messaging::MessageQueue::ForCurrentThread())
{
    OpenDisplay();
    Fl::add_fd(m_queue->wake_fd(), FL_READ, DispatchPosted, m_queue.get());
}

FltkBackend::~FltkBackend()
{
    Fl::remove_fd(m_queue->wake_fd(), FL_READ);
}

void FltkBackend::process_events(std::chrono::milliseconds timeout)
{
    if (timeout.count() < 0)
        Fl::wait();
    else
        Fl::wait(std::chrono::duration<double>(timeout).count());
}

std::unique_ptr<WindowPeer> FltkBackend::create_window(const WindowSpec& spec, WindowClient& client)
{
    return std::make_unique<FltkWindowPeer>(spec, client);
}

void FltkBackend::show_error_box(const std::string& title, const std::string& text)
{
    FltkErrorBox box(title, text);
    box.run();
}

}
