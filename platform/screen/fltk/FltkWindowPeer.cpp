#include "platform/screen/fltk/FltkWindowPeer.h"

#include "platform/messaging/ErrorTrap.h"
#include "platform/screen/fltk/FltkButton.h"
#include "platform/screen/fltk/FltkFormWindow.h"
#include "platform/screen/fltk/FltkDisplay.h"

namespace Screen {

FltkWindowPeer::FltkWindowPeer(const WindowParams& params, int screen_pixels_per_inch, WindowClient& client)
    : m_window(std::make_unique<FltkFormWindow>(params, DisplayScale(screen_pixels_per_inch, params.pixels_per_inch),
                                                client))
{
}

FltkWindowPeer::~FltkWindowPeer() = default;

// The toolkit's own face, at the size of the form's classic font.
std::unique_ptr<ButtonPeer> FltkWindowPeer::add_button(const Bounds& bounds, const std::string& caption,
                                                       const FontParams&, ButtonClient& client)
{
    const DisplayScale& scale = m_window->scale();
    auto button = std::make_unique<FltkButton>(scale.to_screen(bounds), caption, scale, client);
    m_window->add_button(*button);
    return button;
}

void FltkWindowPeer::show()
{
    m_window->show();
}

void FltkWindowPeer::hide()
{
    m_window->hide();
}

void FltkWindowPeer::invalidate()
{
    m_window->redraw();
}

void FltkWindowPeer::invalidate(const Bounds& area)
{
    m_window->invalidate(area);
}

bool FltkWindowPeer::shares_memory() const
{
    return m_window->shares_memory();
}

void FltkWindowPeer::update()
{
    SyncWithServer();
    Messaging::RaiseTrappedError();
}

}
