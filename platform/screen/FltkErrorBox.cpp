#include "platform/screen/FltkErrorBox.h"

#include "platform/screen/FltkXlib.h"
#include "platform/screen/FontCoverage.h"

#include <FL/Fl.H>

#include <algorithm>
#include <utility>

namespace Screen {

namespace {

constexpr int kMargin = 16;
constexpr int kSignSize = 32;
constexpr int kTextSize = 12;
constexpr int kWrapWidth = 400;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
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

// Breaks the text at spaces into lines no wider than kWrapWidth, with the
// current font; a longer word gets a line of its own. The toolkit's own
// wrapping drawing stops at an '@' that begins a line.
std::vector<std::string> WrapLines(const std::string& text)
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
            if (!line.empty() && fl_width(joined.c_str()) > kWrapWidth) {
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
    SyncWithServer();
}

}

FltkErrorBox::Layout FltkErrorBox::Measure(const std::string& text)
{
    const Fl_Font font = MessageFont(text);
    fl_font(font, kTextSize);
    Layout layout{font, WrapLines(text), 0, 0, 0};
    int text_width = 0;
    for (const std::string& line : layout.lines)
        text_width = std::max(text_width, int(fl_width(line.c_str()) + 0.5));
    layout.text_height = int(layout.lines.size()) * fl_height();
    layout.width = std::max(kMargin + kSignSize + kMargin + text_width + kMargin, kButtonWidth + 2 * kMargin);
    layout.height = kMargin + std::max(kSignSize, layout.text_height) + kMargin + kButtonHeight + kMargin;
    return layout;
}

FltkErrorBox::FltkErrorBox(const std::string& title, Layout layout)
    : Fl_Window(layout.width, layout.height)
    , m_layout(std::move(layout))
    , m_ok((w() - kButtonWidth) / 2, h() - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, "OK")
{
    end();
    copy_label(title.c_str());
    xclass(title.c_str());
    m_ok.labelsize(kTextSize);
    m_ok.callback(CloseBox);
    set_modal();
}

// The focus goes back only once the box is destroyed: its going takes the focus away.
void FltkErrorBox::Show(const std::string& title, const std::string& text, const std::function<void()>& wait_turn)
{
    Fl_Window* owner = ActiveWindow();
    Fl_Widget_Tracker owner_alive(owner);
    Fl_Widget_Tracker focus_alive(Fl::focus());
    try {
        FltkErrorBox box(title, Measure(text));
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
    fl_font(m_layout.font, kTextSize);
    fl_color(FL_FOREGROUND_COLOR);
    const int left = kMargin + kSignSize + kMargin;
    int baseline = kMargin + std::max(0, (kSignSize - m_layout.text_height) / 2) + fl_height() - fl_descent();
    for (const std::string& line : m_layout.lines) {
        fl_draw(line.c_str(), int(line.size()), left, baseline);
        baseline += fl_height();
    }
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
