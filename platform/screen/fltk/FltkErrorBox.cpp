#include "platform/screen/fltk/FltkErrorBox.h"

#include "platform/screen/fltk/FltkDisplay.h"
#include "platform/screen/fltk/FontconfigCoverage.h"
#include "platform/screen/fltk/XlibHeaders.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <utility>

namespace Screen {

namespace {

constexpr Fl_Font kMessageFont = FL_FREE_FONT;

// The toolkit draws a string in one face and shows a box for each character
// that face lacks (the Hangul of the frame folder in the plain sans-serif
// face): the message takes a face that has all of its characters.
Fl_Font MessageFont(const std::string& text)
{
    static std::string registered; // the toolkit keeps only the pointer
    const std::string family = SansFamilyCovering(text);
    // A comma would read to the toolkit as a list of families.
    if (family.empty() || family.find(',') != std::string::npos)
        return FL_HELVETICA;
    const std::string name = ' ' + family; // a plain, upright face
    if (name != registered) {
        registered = name;
        Fl::set_font(kMessageFont, registered.c_str());
    }
    return kMessageFont;
}

// Breaks the text at spaces into lines no wider than `wrap_width`, with the
// current font; a longer word gets a line of its own. The toolkit's own
// wrapping drawing stops at an '@' that begins a line.
std::vector<std::string> WrapLines(const std::string& text, int wrap_width)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line;
        std::size_t word = start;
        while (word < end) {
            std::size_t word_end = text.find(' ', word);
            word_end = word_end == std::string::npos || word_end > end ? end : word_end;
            const std::string next = text.substr(word, word_end - word);
            const std::string joined = line.empty() ? next : line + ' ' + next;
            if (!line.empty() && fl_width(joined.c_str()) > wrap_width) {
                lines.push_back(line);
                line = next;
            } else {
                line = joined;
            }
            word = word_end + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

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

// Raises the window again and gives the focus back to where it was; the
// messages dispatched while the box was open may have destroyed either.
// Returns once the server has taken the box off the screen.
void Reactivate(Fl_Widget_Tracker& owner, Fl_Widget_Tracker& focus)
{
    auto* window = static_cast<Fl_Window*>(owner.widget());
    if (window && window->shown()) {
        window->show();
        if (focus.exists())
            Fl::focus(focus.widget());
        else
            window->take_focus();
    }
    RepaintEveryWindow();
}

}

// The sizes at 96 pixels per inch, scaled.
FltkErrorBox::Metrics FltkErrorBox::Metrics::At(const DisplayScale& scale)
{
    return {scale.to_screen(16), scale.to_screen(32), scale.to_screen(12), scale.to_screen(400),
            scale.to_screen(80), scale.to_screen(26), scale.to_screen(4)};
}

FltkErrorBox::Layout FltkErrorBox::Measure(const std::string& text, const DisplayScale& scale)
{
    const Metrics sizes = Metrics::At(scale);
    const Fl_Font font = MessageFont(text);
    fl_font(font, sizes.text);
    Layout layout{sizes, font, WrapLines(text, sizes.wrap_width), 0, 0, 0};
    int text_width = 0;
    for (const std::string& line : layout.lines)
        text_width = std::max(text_width, int(fl_width(line.c_str()) + 0.5));
    layout.text_height = int(layout.lines.size()) * fl_height();
    layout.width = std::max(sizes.margin + sizes.sign + sizes.margin + text_width + sizes.margin,
                            sizes.button_width + 2 * sizes.margin);
    layout.height = sizes.margin + std::max(sizes.sign, layout.text_height) + sizes.margin + sizes.button_height +
                    sizes.margin;
    return layout;
}

FltkErrorBox::FltkErrorBox(const std::string& title, Layout layout)
    : Fl_Window(layout.width, layout.height)
    , m_layout(std::move(layout))
    , m_ok((w() - m_layout.sizes.button_width) / 2, h() - m_layout.sizes.margin - m_layout.sizes.button_height,
           m_layout.sizes.button_width, m_layout.sizes.button_height, "OK")
{
    end();
    copy_label(title.c_str());
    xclass(title.c_str());
    m_ok.labelsize(m_layout.sizes.text);
    m_ok.callback(CloseBox);
    set_modal();
}

// The focus goes back only once the box is destroyed: its going takes the focus away.
void FltkErrorBox::Show(const std::string& title, const std::string& text, const DisplayScale& scale,
                        const std::function<void()>& wait_turn)
{
    Fl_Window* owner = ActiveWindow();
    Fl_Widget_Tracker owner_alive(owner);
    Fl_Widget_Tracker focus_alive(Fl::focus());
    try {
        FltkErrorBox box(title, Measure(text, scale));
        box.place_over(owner);
        box.run(wait_turn);
    } catch (...) {
        Reactivate(owner_alive, focus_alive);
        throw;
    }
    Reactivate(owner_alive, focus_alive);
}

void FltkErrorBox::run(const std::function<void()>& wait_turn)
{
    show();
    while (shown())
        wait_turn();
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
    const Metrics& sizes = m_layout.sizes;
    fl_font(m_layout.font, sizes.text);
    fl_color(FL_FOREGROUND_COLOR);
    const int left = sizes.margin + sizes.sign + sizes.margin;
    int baseline = sizes.margin + std::max(0, (sizes.sign - m_layout.text_height) / 2) + fl_height() - fl_descent();
    for (const std::string& line : m_layout.lines) {
        fl_draw(line.c_str(), int(line.size()), left, baseline);
        baseline += fl_height();
    }
}

// A red disc with a white cross, drawn here so it looks the same everywhere.
void FltkErrorBox::draw_stop_sign() const
{
    const Metrics& sizes = m_layout.sizes;
    fl_color(fl_rgb_color(200, 30, 30));
    fl_pie(sizes.margin, sizes.margin, sizes.sign, sizes.sign, 0, 360);
    fl_color(FL_WHITE);
    fl_line_style(FL_SOLID | FL_CAP_ROUND, sizes.stroke);
    const int inset = sizes.sign / 3;
    const int low = sizes.margin + inset;
    const int high = sizes.margin + sizes.sign - inset;
    fl_line(low, low, high, high);
    fl_line(low, high, high, low);
    fl_line_style(0);
}

}
