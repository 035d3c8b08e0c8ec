#include "platform/screen/fltk/FltkButton.h"

#include "platform/messaging/ErrorTrap.h"

#include <FL/Fl.H>

namespace Screen {

namespace {

constexpr int kLabelSize = 11;

bool IsPlainEnter()
{
    const int key = Fl::event_key();
    return (key == FL_Enter || key == FL_KP_Enter) &&
           !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META));
}

}

FltkButton::FltkButton(const Bounds& bounds, const std::string& caption, const DisplayScale& scale,
                       ButtonClient& client)
    : Fl_Button(bounds.left, bounds.top, bounds.width, bounds.height)
    , m_client(client)
{
    copy_label(caption.c_str());
    labelfont(FL_HELVETICA);
    labelsize(scale.to_screen(kLabelSize));
    callback(on_press);
}

int FltkButton::handle(int event)
{
    if (event == FL_KEYBOARD && Fl::focus() == this && IsPlainEnter()) {
        simulate_key_action();
        // The press may destroy this button: nothing touches it afterwards.
        do_callback();
        return 1;
    }
    return Fl_Button::handle(event);
}

void FltkButton::on_press(Fl_Widget* button, void*)
{
    // The press may destroy this button; the client outlives it.
    ButtonClient& client = static_cast<FltkButton*>(button)->m_client;
    Messaging::TrapErrors([&client] { client.button_pressed(); });
}

}
