#include "platform/screen/headless/HeadlessBackend.h"

#include "platform/core/ScopeGuard.h"

#include <algorithm>
#include <utility>

namespace Screen {

class HeadlessBackend::Window::Button final : public ButtonPeer {
public:
    Button(Window& window, std::string caption, FontParams font, ButtonClient& client)
        : m_window(window)
        , m_caption(std::move(caption))
        , m_font(std::move(font))
        , m_client(client)
    {
        m_window.m_buttons.push_back(this);
    }
    ~Button() override { std::erase(m_window.m_buttons, this); }

    const std::string& caption() const { return m_caption; }
    const FontParams& font() const { return m_font; }
    void press() { m_client.button_pressed(); }

private:
    Window& m_window;
    std::string m_caption;
    FontParams m_font;
    ButtonClient& m_client;
};

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::start_application(const std::string& title, const Graphics::TBitmap*)
{
    m_application_title = title;
}

std::unique_ptr<WindowPeer> HeadlessBackend::create_window(const WindowParams& params, WindowClient& client)
{
    return std::make_unique<Window>(*this, params, client);
}

void HeadlessBackend::show_error_box(const std::string& title, const std::string& text)
{
    m_error_boxes.push_back({title, text});
    ++m_open_boxes;
    Core::ScopeGuard closing([this] { --m_open_boxes; });
    if (on_error_box)
        on_error_box(m_error_boxes.back());
}

void HeadlessBackend::process_events(std::chrono::milliseconds timeout)
{
    m_loop.process_events(timeout);
    for (auto* window : m_windows)
        window->update();
}

HeadlessBackend::Window::Window(HeadlessBackend& backend, const WindowParams& params, WindowClient& client)
    : m_backend(backend)
    , m_params(params)
    , m_client(client)
    , m_painting(DisplayScale(backend.m_pixels_per_inch, params.pixels_per_inch))
{
    const DisplayScale& scale = m_painting.scale();
    m_painting.resize(scale.to_screen(params.client.width), scale.to_screen(params.client.height));
    m_dirty = whole();
    m_backend.m_windows.push_back(this);
}

HeadlessBackend::Window::~Window() { std::erase(m_backend.m_windows, this); }

std::unique_ptr<ButtonPeer> HeadlessBackend::Window::add_button(const Bounds&, const std::string& caption,
                                                                const FontParams& font, ButtonClient& client)
{
    return std::make_unique<Button>(*this, caption, font, client);
}

void HeadlessBackend::Window::show()
{
    m_visible = true;
    update();
}

void HeadlessBackend::Window::invalidate(const Bounds& area)
{
    ++m_invalidations;
    m_dirty = Union(m_dirty, Intersection(area, whole()));
}

// Like a window system's update region, the parts marked are repainted as
// the one rectangle that holds them all.
void HeadlessBackend::Window::update()
{
    if (!m_visible || m_dirty.Empty())
        return;
    m_last_repainted = std::exchange(m_dirty, Bounds{});
    m_painting.repaint(m_last_repainted,
                       [this](Graphics::TBitmap& form, const Bounds& area) { m_client.paint_client(form, area); });
    ++m_repaints;
}

bool HeadlessBackend::Window::press(const std::string& caption)
{
    auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                              [&](const Button* button) { return button->caption() == caption; });
    if (found == m_buttons.end())
        return false;
    (*found)->press();
    return true;
}

const FontParams* HeadlessBackend::Window::button_font(const std::string& caption) const
{
    auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                              [&](const Button* button) { return button->caption() == caption; });
    return found == m_buttons.end() ? nullptr : &(*found)->font();
}

}
