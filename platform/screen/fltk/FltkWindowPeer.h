#pragma once

#include "platform/screen/Backend.h"

#include <memory>
#include <string>

namespace Screen {

class FltkFormWindow;

// A form's window for the FLTK backend; the toolkit's window lives behind it.
// It takes places in the form's pixels and shows them at the screen's.
class FltkWindowPeer final : public WindowPeer {
public:
    FltkWindowPeer(const WindowParams& params, int screen_pixels_per_inch, WindowClient& client);
    ~FltkWindowPeer() override;

    std::unique_ptr<ButtonPeer> add_button(const Bounds& bounds, const std::string& caption,
                                           const FontParams& font, ButtonClient& client) override;
    void show() override;
    void hide() override;
    void invalidate() override;
    void invalidate(const Bounds& area) override;
    void update() override;
    // Whether the last paint reached the server through shared memory.
    bool shares_memory() const;

private:
    std::unique_ptr<FltkFormWindow> m_window;
};

}
