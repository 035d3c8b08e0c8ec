#pragma once

#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>

namespace Screen {

// The modal error message: a stop sign, the text wrapped to a readable width
// and one OK button. Enter, Escape, OK and the window manager's close all
// dismiss it.
class FltkErrorBox final : public Fl_Window {
public:
    FltkErrorBox(const std::string& title, const std::string& text);

    // Returns once the user dismissed the box, turning the event loop with
    // `wait_turn` meanwhile, so posted messages go on being dispatched; the
    // other windows take no input. The window that was active before is
    // active again afterwards, also when `wait_turn` raises.
    void run(const std::function<void()>& wait_turn);

protected:
    void draw() override;

private:
    struct Layout {
        int text_width;
        int text_height;
        int width;
        int height;
    };
    static Layout Measure(const std::string& text);
    FltkErrorBox(const std::string& title, const std::string& text, const Layout& layout);

    void place_over(Fl_Window* owner);
    void draw_stop_sign() const;

    std::string m_title; // the toolkit keeps only the pointer to the class name
    std::string m_text;
    Layout m_layout;
    Fl_Return_Button m_ok;
};

}
