#pragma once

#include "platform/screen/Backend.h"

#include <FL/Fl_Button.H>

#include <string>

namespace Screen {

// A push button that also answers Enter while it has the focus; a held Enter
// presses it again with every key repeat. Its place is in screen pixels; its
// text is the form's 11-pixel text at the scale.
class FltkButton final : public Fl_Button, public ButtonPeer {
public:
    FltkButton(const Bounds& bounds, const std::string& caption, const DisplayScale& scale, ButtonClient& client);

    int handle(int event) override;

private:
    static void on_press(Fl_Widget* button, void*);

    ButtonClient& m_client;
};

}
