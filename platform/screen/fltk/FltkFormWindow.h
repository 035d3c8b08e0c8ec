#pragma once

#include "platform/screen/Backend.h"
#include "platform/screen/fltk/FltkSharedImage.h"
#include "platform/screen/ScaledPainting.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

#include <memory>
#include <string>

namespace Screen {

// A form's window for the FLTK backend: the toolkit's window itself, taking
// places in the form's pixels and showing them in screen pixels at the
// scale. The client paints into one bitmap of the whole client area in its
// own pixels, kept between paints; the part to repaint is enlarged to the
// scale and copied to the back buffer with the buttons drawn over it, so a
// frame reaches the screen in one step without flicker; the copy goes through
// memory shared with the server where it offers that. The buttons belong to
// their peers, not to this window. The user may resize and maximise it: the
// buttons keep their places and the client paints the new area.
class FltkFormWindow final : public Fl_Double_Window, public WindowPeer {
public:
    FltkFormWindow(const WindowParams& params, const DisplayScale& scale, WindowClient& client);
    ~FltkFormWindow() override;
    FltkFormWindow(const FltkFormWindow&) = delete;
    FltkFormWindow& operator=(const FltkFormWindow&) = delete;

    // The first show also asks a window manager to put the frame's outer
    // corner, not the client area, at the window's position; without one
    // the two are the same.
    void show() override;
    void hide() override;
    // The toolkit's own face, at the size of the form's classic font.
    std::unique_ptr<ButtonPeer> add_button(const Bounds& bounds, const std::string& caption, const FontParams& font,
                                           ButtonClient& client) override;
    void invalidate() override;
    void invalidate(const Bounds& area) override;
    // The toolkit repaints every window at once: this one's marks and any
    // other window's go to the server together.
    void update() override;
    // Whether the last paint reached the server through shared memory.
    bool shares_memory() const { return m_image.shared(); }

protected:
    void draw() override;

private:
    static void on_close(Fl_Widget* window, void*);
    void paint_client();
    const DisplayScale& scale() const { return m_painting.scale(); }

    WindowClient& m_client;
    // The toolkit moves and stretches a window's children with the window's
    // resizing box; a box of no size in the bottom-right corner leaves them
    // all where they are.
    Fl_Box m_corner;
    std::string m_title; // the toolkit keeps only the pointer to the icon label
    ScaledPainting m_painting;
    FltkSharedImage m_image;
};

}
