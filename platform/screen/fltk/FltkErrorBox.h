#pragma once

#include "platform/screen/DisplayScale.h"

#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>
#include <vector>

namespace Screen {

// The modal error message: a stop sign, the text wrapped to a readable width
// and one OK button, all sized for 96 pixels per inch and drawn at the
// screen's scale. Enter, Escape, OK and the window manager's close all
// dismiss it.
class FltkErrorBox final : public Fl_Window {
public:
    // Returns once the user dismissed the box, turning the event loop with
    // `wait_turn` meanwhile, so posted messages go on being dispatched; the
    // other windows take no input. Afterwards the box is off the screen and
    // the window that was active before is active again, also when
    // `wait_turn` raises.
    static void Show(const std::string& title, const std::string& text, const DisplayScale& scale,
                     const std::function<void()>& wait_turn);

protected:
    void draw() override;

private:
    struct Metrics {
        int margin;
        int sign;
        int text; // the text's pixel size
        int wrap_width;
        int button_width;
        int button_height;
        int stroke; // the cross on the sign
        static Metrics At(const DisplayScale& scale);
    };
    struct Layout {
        Metrics sizes;
        Fl_Font font;
        std::vector<std::string> lines;
        int text_height;
        int width;
        int height;
    };
    static Layout Measure(const std::string& text, const DisplayScale& scale);
    FltkErrorBox(const std::string& title, Layout layout);
    void run(const std::function<void()>& wait_turn);

    void place_over(Fl_Window* owner);
    void draw_stop_sign() const;

    Layout m_layout;
    Fl_Return_Button m_ok;
};

}
