#include "platform/screen/FltkErrorBox.h"

#include "platform/screen/FltkXlib.h"

#include <FL/Fl.H>

#include <algorithm>

namespace Screen {

namespace {

constexpr int kMargin = 16;
constexpr int kSignSize = 32;
constexpr int kTextSize = 12;
constexpr int kWrapWidth = 400;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

void CloseBox(Fl_Widget* ok, void*)
{
    ok->window()->hide();
}

// The window with the keyboard focus, else the one that had the last event.
Fl_Window* ActiveWindow()
{
    if (Fl_Widget* focus = Fl::focus())
        return focus->top_window();
    return Fl::first_window();
}

// Raises the window again and gives the focus back to where it was. The
// messages dispatched while the box was open may have destroyed either.
void Reactivate(Fl_Widget_Tracker& owner, Fl_Widget_Tracker& focus)
{
    auto* window = static_cast<Fl_Window*>(owner.widget());
    if (!window || !window->shown())
        return;
    window->show();
    if (focus.exists())
        Fl::focus(focus.widget());
    else
        window->take_focus();
}

}

FltkErrorBox::Layout FltkErrorBox::Measure(const std::string& text)
{
    fl_font(FL_HELVETICA, kTextSize);
    int text_width = kWrapWidth;
    int text_height = 0;
    fl_measure(text.c_str(), text_width, text_height, 0);
    const int width = std::max(kMargin + kSignSize + kMargin + text_width + kMargin, kButtonWidth + 2 * kMargin);
    const int height = kMargin + std::max(kSignSize, text_height) + kMargin + kButtonHeight + kMargin;
    return {text_width, text_height, width, height};
}

FltkErrorBox::FltkErrorBox(const std::string& title, const std::string& text)
    : FltkErrorBox(title, text, Measure(text))
{
}

FltkErrorBox::FltkErrorBox(const std::string& title, const std::string& text, const Layout& layout)
    : Fl_Window(layout.width, layout.height)
    , m_title(title)
    , m_text(text)
    , m_layout(layout)
    , m_ok((layout.width - kButtonWidth) / 2, layout.height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, "OK")
{
    end();
    copy_label(m_title.c_str());
    xclass(m_title.c_str());
    m_ok.labelsize(kTextSize);
    m_ok.callback(CloseBox);
    set_modal();
}

void FltkErrorBox::run(const std::function<void()>& wait_turn)
{
    Fl_Window* owner = ActiveWindow();
    Fl_Widget_Tracker owner_alive(owner);
    Fl_Widget_Tracker focus_alive(Fl::focus());
    place_over(owner);
    show();
    try {
        while (shown())
            wait_turn();
    } catch (...) {
        hide();
        Reactivate(owner_alive, focus_alive);
        throw;
    }
    Reactivate(owner_alive, focus_alive);
}

void FltkErrorBox::place_over(Fl_Window* owner)
{
    int left = Fl::x();
    int top = Fl::y();
    int width = Fl::w();
    int height = Fl::h();
    if (owner && owner->shown()) {
        left = owner->x();
        top = owner->y();
        width = owner->w();
        height = owner->h();
    }
    int screen_left, screen_top, screen_width, screen_height;
    Fl::screen_work_area(screen_left, screen_top, screen_width, screen_height, left + width / 2, top + height / 2);
    const int x = std::clamp(left + (width - w()) / 2, screen_left, std::max(screen_left, screen_left + screen_width - w()));
    const int y = std::clamp(top + (height - h()) / 2, screen_top, std::max(screen_top, screen_top + screen_height - h()));
    position(x, y);
}

void FltkErrorBox::draw()
{
    const bool whole = damage() & ~FL_DAMAGE_CHILD;
    Fl_Window::draw();
    if (!whole)
        return;
    draw_stop_sign();
    fl_font(FL_HELVETICA, kTextSize);
    fl_color(FL_FOREGROUND_COLOR);
    const int text_left = kMargin + kSignSize + kMargin;
    const int text_top = kMargin + std::max(0, (kSignSize - m_layout.text_height) / 2);
    fl_draw(m_text.c_str(), text_left, text_top, m_layout.text_width, m_layout.text_height,
            FL_ALIGN_TOP_LEFT | FL_ALIGN_WRAP | FL_ALIGN_INSIDE, nullptr, 0);
}

// A red disc with a white cross, drawn here so it looks the same everywhere.
void FltkErrorBox::draw_stop_sign() const
{
    fl_color(fl_rgb_color(200, 30, 30));
    fl_pie(kMargin, kMargin, kSignSize, kSignSize, 0, 360);
    fl_color(FL_WHITE);
    fl_line_style(FL_SOLID | FL_CAP_ROUND, 4);
    const int inset = kSignSize / 3;
    const int low = kMargin + inset;
    const int high = kMargin + kSignSize - inset;
    fl_line(low, low, high, high);
    fl_line(low, high, high, low);
    fl_line_style(0);
}

}
