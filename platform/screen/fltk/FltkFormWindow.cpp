#include "platform/screen/fltk/FltkFormWindow.h"

#include "platform/core/ScopeGuard.h"
#include "platform/messaging/ErrorTrap.h"
#include "platform/screen/Backend.h"
#include "platform/screen/fltk/FltkButton.h"
#include "platform/screen/fltk/FltkDisplay.h"
#include "platform/screen/fltk/XlibHeaders.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <bit>
#include <cstdint>
#include <vector>

namespace Screen {

namespace {

// A TColor row is R, G, B, 0 in memory only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

// Damage of a part of the client area, beside the toolkit's own kinds.
constexpr uchar kAreaDamage = FL_DAMAGE_USER1;

Fl_Color ToFlColor(Graphics::TColor color)
{
    const Graphics::TColor rgb = Graphics::ColorToRGB(color);
    return fl_rgb_color(Graphics::GetRValue(rgb), Graphics::GetGValue(rgb), Graphics::GetBValue(rgb));
}

std::vector<std::uint8_t> ToRgbBytes(const Graphics::TBitmap& bitmap)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()) * 3);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (Graphics::TColor pixel : bitmap.ScanLine(y)) {
            bytes.push_back(Graphics::GetRValue(pixel));
            bytes.push_back(Graphics::GetGValue(pixel));
            bytes.push_back(Graphics::GetBValue(pixel));
        }
    }
    return bytes;
}

// The window copies the image, so the pixels need only live for the call.
void SetIcon(Fl_Window& window, const Graphics::TBitmap& icon)
{
    if (icon.Empty())
        return;
    const std::vector<std::uint8_t> bytes = ToRgbBytes(icon);
    const Fl_RGB_Image image(bytes.data(), icon.Width(), icon.Height(), 3);
    window.icon(&image);
}

// The toolkit asks a window manager to keep the client area where the window
// was placed (static gravity). North-west gravity asks it to put the frame's
// outer corner there instead.
void AskForFrameAtPosition(Window window)
{
    XSizeHints* hints = XAllocSizeHints();
    long given = 0;
    XGetWMNormalHints(fl_display, window, hints, &given);
    hints->flags |= PWinGravity;
    hints->win_gravity = NorthWestGravity;
    XSetWMNormalHints(fl_display, window, hints);
    XFree(hints);
}

}

FltkFormWindow::FltkFormWindow(const WindowParams& params, const DisplayScale& scale, WindowClient& client)
    : Fl_Double_Window(scale.to_screen(params.client.left), scale.to_screen(params.client.top),
                       scale.to_screen(params.client.width), scale.to_screen(params.client.height))
    , m_client(client)
    , m_corner(scale.to_screen(params.client.width), scale.to_screen(params.client.height), 0, 0)
    , m_title(params.title)
    , m_painting(scale)
{
    end();
    resizable(m_corner);
    size_range(1, 1);
    copy_label(params.caption.c_str());
    iconlabel(m_title.c_str());
    xclass(m_title.c_str());
    color(ToFlColor(params.color));
    if (params.icon)
        SetIcon(*this, *params.icon);
    callback(on_close);
}

FltkFormWindow::~FltkFormWindow()
{
    // Detach the buttons their peers still own, or the group would delete them.
    while (children() > 0)
        remove(child(0));
}

// The toolkit creates, describes and maps the window in one call. With the
// server held meanwhile, a window manager reads the hints only once they are
// ours, however busy the machine.
void FltkFormWindow::show()
{
    if (shown()) {
        Fl_Double_Window::show();
        return;
    }
    XGrabServer(fl_display);
    const Core::ScopeGuard release([] {
        XUngrabServer(fl_display);
        XFlush(fl_display);
    });
    Fl_Double_Window::show();
    AskForFrameAtPosition(fl_xid(this));
}

// The seam's hide is the toolkit's own; both bases ask for it.
void FltkFormWindow::hide()
{
    Fl_Double_Window::hide();
}

std::unique_ptr<ButtonPeer> FltkFormWindow::add_button(const Bounds& bounds, const std::string& caption,
                                                       const FontParams&, ButtonClient& client)
{
    auto button = std::make_unique<FltkButton>(scale().to_screen(bounds), caption, scale(), client);
    add(*button);
    button->redraw();
    return button;
}

void FltkFormWindow::invalidate()
{
    redraw();
}

void FltkFormWindow::invalidate(const Bounds& area)
{
    const Bounds shown = scale().to_screen(area);
    damage(kAreaDamage, shown.left, shown.top, shown.width, shown.height);
}

void FltkFormWindow::update()
{
    RepaintEveryWindow();
    Messaging::RaiseTrappedError();
}

// Escape also lands here; only the window manager's close reaches the client.
void FltkFormWindow::on_close(Fl_Widget* window, void*)
{
    if (Fl::event() == FL_CLOSE) {
        WindowClient& client = static_cast<FltkFormWindow*>(window)->m_client;
        Messaging::TrapErrors([&client] { client.close_requested(); });
    }
}

void FltkFormWindow::draw()
{
    if (damage() & ~FL_DAMAGE_CHILD)
        paint_client();
    draw_children();
}

// The toolkit clips drawing to the damaged region; only its bounding box, to
// whole blocks of form pixels, is painted and sent to the server. A new size
// has nothing worth keeping.
void FltkFormWindow::paint_client()
{
    Bounds damaged;
    fl_clip_box(0, 0, w(), h(), damaged.left, damaged.top, damaged.width, damaged.height);
    const Bounds shown = m_painting.repaint(m_painting.form_area_to_repaint(w(), h(), damaged),
                                            [this](Graphics::TBitmap& form, const Bounds& area) {
                                                Messaging::TrapErrors([&] { m_client.paint_client(form, area); });
                                            });
    if (!shown.Empty())
        m_image.put(m_painting.screen(), shown);
}

}
