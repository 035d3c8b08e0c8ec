#include "tools/bmp/BmpWriter.h"
#include "tests/screen/ProgramScreenTestFixture.h"
#include "tests/screen/Xdo.h"
#include "tests/screen/XvfbSession.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ScreenTest {
namespace {

using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// One X server for the whole test program, before the first test.
[[maybe_unused]] ::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(new XvfbSession);

// Copied under a name that shows the title rule: no directory, nothing from
// the first "." on, the rest after the first letter in lower case.
const std::string kProgramName = "FramePlayer.test";
const std::string kTitle = "Frameplayer";
const std::string kTitlePattern = "^" + kTitle + "$";

constexpr Rgb kFormColour{240, 240, 240};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kFuchsia{255, 0, 255};

// A rectangle in client coordinates.
struct Area {
    int left;
    int top;
    int width;
    int height;
    bool contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

constexpr Area kImage1{48, 8, 128, 80};
constexpr Area kImage3{48, 152, 128, 80};
constexpr Area kImage2{200, 8, 128, 80};
constexpr Area kButton{288, 176, 75, 25};

// Seen for longer than the timer's 200 ms period: several ticks pass.
constexpr std::chrono::milliseconds kSeveralTicks{1200};
// Far below the period, so no frame goes unseen, but leaves the program and
// the server the processor.
constexpr std::chrono::milliseconds kFramePollPause{5};

std::string Describe(const std::string& where, int x, int y, Rgb seen, const std::string& wanted)
{
    return where + " (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ::testing::PrintToString(seen) +
           ", not " + wanted;
}

// Frame n (from 1): one colour with a fuchsia square that sits somewhere else
// in every frame, so a shifted or flipped frame shows.
constexpr int kFrameCount = 6;
constexpr int kSquareSide = 16;

Rgb FrameColour(int number)
{
    constexpr Rgb colours[kFrameCount] = {{200, 40, 40},  {40, 160, 60},  {40, 80, 200},
                                          {230, 140, 20}, {20, 170, 170}, {120, 60, 160}};
    return colours[number - 1];
}

bool InSquare(int number, int x, int y)
{
    const Area square{8 + 16 * (number - 1), 6 + 9 * (number - 1), kSquareSide, kSquareSide};
    return square.contains(x, y);
}

std::vector<std::uint8_t> FrameFile(int number)
{
    std::vector<Graphics::TColor> pixels;
    for (int y = 0; y < kImage1.height; ++y) {
        for (int x = 0; x < kImage1.width; ++x) {
            const Rgb colour = InSquare(number, x, y) ? kFuchsia : FrameColour(number);
            pixels.push_back(Graphics::RGB(colour.red, colour.green, colour.blue));
        }
    }
    return Tools::EncodeBmp24(kImage1.width, kImage1.height, pixels);
}

// What a view shows of frame n: the form wherever the frame is fuchsia. Frame
// 0 is the black the views start with.
Rgb OnScreen(int number, int x, int y)
{
    if (number == 0)
        return kBlack;
    return InSquare(number, x, y) ? kFormColour : FrameColour(number);
}

// The first pixel of the view that is not frame n; empty when it shows it.
std::string ViewMismatch(const RgbImage& client, const std::string& name, const Area& view, int number)
{
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            const Rgb seen = client.at(view.left + x, view.top + y);
            if (seen != OnScreen(number, x, y))
                return Describe(name, x, y, seen, ::testing::PrintToString(OnScreen(number, x, y)));
        }
    }
    return {};
}

std::string FrameMismatch(const RgbImage& client, int number)
{
    const std::string image1 = ViewMismatch(client, "Image1", kImage1, number);
    return image1.empty() ? ViewMismatch(client, "Image3", kImage3, number) : image1;
}

// The frame both views show, 0 while they are black, -1 for anything else.
int ShownFrame(const RgbImage& client)
{
    for (int number = 0; number <= kFrameCount; ++number) {
        if (FrameMismatch(client, number).empty())
            return number;
    }
    return -1;
}

// The picture before the first press: black views, the background in yellow
// on black, the button and the form colour everywhere else.
std::string StartMismatch(const RgbImage& client)
{
    int yellow = 0;
    int black = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            const Rgb seen = client.at(x, y);
            if (kImage1.contains(x, y) || kImage3.contains(x, y)) {
                if (seen != kBlack)
                    return Describe("a black view at", x, y, seen, "black");
            } else if (kImage2.contains(x, y)) {
                yellow += seen == kYellow ? 1 : 0;
                black += seen == kBlack ? 1 : 0;
                if (seen != kYellow && seen != kBlack)
                    return Describe("Image2 at", x, y, seen, "black or yellow");
            } else if (!kButton.contains(x, y) && seen != kFormColour) {
                return Describe("the form at", x, y, seen, "the form colour");
            }
        }
    }
    if (yellow == 0 || black == 0)
        return "Image2 lacks its yellow lettering or its black";
    return {};
}

// The button's border reaches every edge of its place: with the form colour
// all around it, that pins the button down.
std::string ButtonMismatch(const RgbImage& client)
{
    const auto edge_drawn = [&](int x0, int y0, int dx, int dy, int length) {
        for (int i = 0; i < length; ++i) {
            if (client.at(x0 + i * dx, y0 + i * dy) != kFormColour)
                return true;
        }
        return false;
    };
    const int right = kButton.left + kButton.width - 1;
    const int bottom = kButton.top + kButton.height - 1;
    if (!edge_drawn(kButton.left, kButton.top, 1, 0, kButton.width) ||
        !edge_drawn(kButton.left, bottom, 1, 0, kButton.width) ||
        !edge_drawn(kButton.left, kButton.top, 0, 1, kButton.height) ||
        !edge_drawn(right, kButton.top, 0, 1, kButton.height))
        return "an edge of the button is missing";
    return {};
}

class ProgramScreenTest : public ProgramScreenTestFixture {
protected:
    // Starts the program and waits until it shows its first picture.
    WindowId start_shown(const std::vector<int>& frames = {})
    {
        for (int number : frames)
            write_frame_file(number, FrameFile(number));
        const WindowId window = start(kProgramName);
        if (window != 0)
            wait_for_client("the picture before the first press", StartMismatch);
        return window;
    }

    void click_button() const
    {
        Xdo::Click(kClientArea.left + kButton.left + kButton.width / 2,
                   kClientArea.top + kButton.top + kButton.height / 2);
    }

    // There is no window manager to give the window the focus for the key.
    void press_key(WindowId window, const std::string& keysym) const
    {
        window_manager->activate(window);
        Xdo::Key(keysym);
    }

    // What the views show, one entry per change, from before `act` until
    // they show frame `last` after at least one change.
    std::vector<int> watch_frames(int last, const std::function<void()>& act)
    {
        std::vector<int> seen{ShownFrame(grab_client())};
        act();
        const auto deadline = Clock::now() + kWaitLimit;
        while (Clock::now() < deadline) {
            const int shown = ShownFrame(grab_client());
            if (seen.back() != shown)
                seen.push_back(shown);
            if (shown == last && seen.size() > 1)
                return seen;
            std::this_thread::sleep_for(kFramePollPause);
        }
        ADD_FAILURE() << "the views never came to frame " << last << "; they showed "
                      << ::testing::PrintToString(seen) << "; the screen is in " << save_screen("frames");
        return seen;
    }

    // Every frame the views show over several ticks.
    std::vector<int> frames_over_several_ticks()
    {
        std::vector<int> seen;
        const auto end = Clock::now() + kSeveralTicks;
        while (Clock::now() < end) {
            const int shown = ShownFrame(grab_client());
            if (seen.empty() || seen.back() != shown)
                seen.push_back(shown);
            std::this_thread::sleep_for(kFramePollPause);
        }
        return seen;
    }
};

TEST_F(ProgramScreenTest, StartsWithTheStoredFormAtItsPlace)
{
    const WindowId window = start_shown();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(ButtonMismatch(grab_client()), "");

    const WindowGeometry geometry = window_manager->geometry(window);
    EXPECT_EQ(geometry.left, kClientArea.left);
    EXPECT_EQ(geometry.top, kClientArea.top);
    EXPECT_EQ(geometry.width, kClientArea.width);
    EXPECT_EQ(geometry.height, kClientArea.height);
    EXPECT_EQ(Xdo::WindowName(window), "Form1");
    EXPECT_THAT(window_manager->window_class(window), ElementsAre(kTitle, kTitle));
    EXPECT_EQ(window_manager->icon_name(window), kTitle);
}

// The button has the focus from the start: Enter alone starts playback.
TEST_F(ProgramScreenTest, EnterRightAfterStartPlays)
{
    write_frame_file(1, FrameFile(1));
    const WindowId window = start(kProgramName);
    ASSERT_NE(window, 0u);
    press_key(window, "Return");
    wait_for_client("frame 1", [](const RgbImage& client) { return FrameMismatch(client, 1); });
}

TEST_F(ProgramScreenTest, PlaysInOrderRestsAtAGapAndRestartsOnAPress)
{
    const WindowId window = start_shown({1, 2, 3, 4, 5});
    ASSERT_NE(window, 0u);
    EXPECT_THAT(watch_frames(5, [&] { click_button(); }), ElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_THAT(frames_over_several_ticks(), ElementsAre(5));

    EXPECT_THAT(watch_frames(6, [&] { write_frame_file(6, FrameFile(6)); }), ElementsAre(5, 6));
    EXPECT_THAT(watch_frames(6, [&] { press_key(window, "space"); }), ElementsAre(6, 1, 2, 3, 4, 5, 6));
}

// A frame that is no bitmap is reported once, in a box named by the title,
// and tried again after the box: playback does not skip it.
TEST_F(ProgramScreenTest, ReportsABadFrameOnceAndTriesItAgain)
{
    write_frame_file(1, {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
    const WindowId window = start_shown({2});
    ASSERT_NE(window, 0u);
    press_key(window, "Return");

    WindowId box = 0;
    ASSERT_TRUE(wait_until("the error box", [&] {
        const auto found = Xdo::SearchName(kTitlePattern);
        box = found.empty() ? 0 : found.front();
        return box != 0;
    }));
    EXPECT_EQ(Xdo::WindowName(box), kTitle);
    std::size_t most_boxes = 0;
    std::size_t most_windows = 0;
    for (const auto end = Clock::now() + kSeveralTicks; Clock::now() < end;) {
        most_boxes = std::max(most_boxes, Xdo::SearchName(kTitlePattern).size());
        most_windows = std::max(most_windows, window_manager->visible_windows().size());
        std::this_thread::sleep_for(kFramePollPause);
    }
    EXPECT_EQ(most_boxes, 1u) << "error boxes open at once";
    EXPECT_EQ(most_windows, 2u) << "windows on the screen at once";

    write_frame_file(1, FrameFile(1));
    std::vector<int> seen = watch_frames(2, [&] { press_key(box, "Return"); });
    EXPECT_TRUE(Xdo::SearchName(kTitlePattern).empty());
    // The views may be covered by the box, and then black, until the first tick after it.
    seen.erase(seen.begin(), std::find_if(seen.begin(), seen.end(), [](int shown) { return shown > 0; }));
    EXPECT_THAT(seen, ElementsAre(1, 2));
}

enum class Closing { Idle, WhilePlaying };

void PrintTo(Closing closing, std::ostream* out)
{
    *out << (closing == Closing::Idle ? "Idle" : "WhilePlaying");
}

class ProgramClosingTest : public ProgramScreenTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(ProgramClosingTest, EndsWithCodeZeroWhenTheWindowCloses)
{
    const WindowId window = start_shown({1, 2, 3});
    ASSERT_NE(window, 0u);
    if (GetParam() == Closing::WhilePlaying) {
        click_button();
        ASSERT_TRUE(wait_for_client("frame 2", [](const RgbImage& client) { return FrameMismatch(client, 2); }));
    }
    window_manager->request_close(window);
    EXPECT_EQ(wait_for_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(States, ProgramClosingTest, ::testing::Values(Closing::Idle, Closing::WhilePlaying),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

}
}
