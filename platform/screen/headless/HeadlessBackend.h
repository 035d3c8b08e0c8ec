#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/messaging/ThreadMessageLoop.h"
#include "platform/screen/Backend.h"
#include "platform/screen/ScaledPainting.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Screen {

// The window system for tests and display-less runs: windows paint into
// bitmaps, at a screen resolution the test sets, buttons are pressed by
// calls, error boxes are recorded and dismissed at once (after
// `on_error_box`, which may pump the loop as a modal box's own loop would).
class HeadlessBackend final : public Backend {
public:
    struct ErrorBox {
        std::string title;
        std::string text;
    };

    class Window;

    HeadlessBackend();
    ~HeadlessBackend() override;

    void start_application(const std::string& title, const Graphics::TBitmap* icon) override;
    std::unique_ptr<WindowPeer> create_window(const WindowParams& params, WindowClient& client) override;
    void show_error_box(const std::string& title, const std::string& text) override;
    void process_events(std::chrono::milliseconds timeout) override;

    // The application title the program started with; empty before that.
    const std::string& application_title() const { return m_application_title; }
    const std::vector<ErrorBox>& error_boxes() const { return m_error_boxes; }
    std::function<void(const ErrorBox&)> on_error_box;
    int open_error_boxes() const { return m_open_boxes; }

    // The windows that exist now, in creation order.
    const std::vector<Window*>& windows() const { return m_windows; }

    // The screen's pixels per inch, for the windows made from now on; 96
    // unless set.
    void set_pixels_per_inch(int pixels_per_inch) { m_pixels_per_inch = pixels_per_inch; }

private:
    friend class Window;

    Messaging::ThreadMessageLoop m_loop;
    std::string m_application_title;
    std::vector<ErrorBox> m_error_boxes;
    std::vector<Window*> m_windows;
    int m_open_boxes = 0;
    int m_pixels_per_inch = DisplayScale::kDefaultPixelsPerInch;
};

class HeadlessBackend::Window final : public WindowPeer {
public:
    Window(HeadlessBackend& backend, const WindowParams& params, WindowClient& client);
    ~Window() override;

    std::unique_ptr<ButtonPeer> add_button(const Bounds& bounds, const std::string& caption,
                                           const FontParams& font, ButtonClient& client) override;
    void show() override;
    void hide() override { m_visible = false; }
    void invalidate() override { invalidate(whole()); }
    void invalidate(const Bounds& area) override;
    void update() override;

    const WindowParams& params() const { return m_params; }
    bool visible() const { return m_visible; }
    // What the screen shows of the client area after the last repaint, in
    // the screen's pixels.
    const Graphics::TBitmap& screen() const { return m_painting.screen(); }
    int repaints() const { return m_repaints; }
    // How many times a part of the client area, or all of it, was marked.
    int invalidations() const { return m_invalidations; }
    // The part of the client area the last repaint drew, in the form's pixels.
    const Bounds& last_repainted() const { return m_last_repainted; }
    // Presses the button with that caption; false when there is none.
    bool press(const std::string& caption);
    // The font of the button with that caption; null when there is none.
    const FontParams* button_font(const std::string& caption) const;
    void close() { m_client.close_requested(); }

private:
    class Button;

    Bounds whole() const { return {0, 0, m_params.client.width, m_params.client.height}; }

    HeadlessBackend& m_backend;
    WindowParams m_params;
    WindowClient& m_client;
    ScaledPainting m_painting;
    std::vector<Button*> m_buttons;
    bool m_visible = false;
    Bounds m_dirty;
    Bounds m_last_repainted;
    int m_repaints = 0;
    int m_invalidations = 0;
};

}
