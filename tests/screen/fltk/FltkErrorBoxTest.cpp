#include "platform/messaging/Window.h"
#include "tests/screen/PressCounter.h"
#include "tests/screen/fltk/FltkScreenFixture.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/x11/FakeWindowManager.h"
#include "tests/support/x11/ModalDriver.h"
#include "tests/support/x11/Xdo.h"

#include <atomic>
#include <functional>
#include <thread>

namespace ScreenTest {
namespace {

constexpr std::chrono::seconds kHang(90);
const std::string kTitle = "Frame Player Error";
const std::string kTitlePattern = "^" + kTitle + "$";
constexpr Rgb kWhite{255, 255, 255};

// The OK button sits centred at the bottom of the box.
void ClickOk(WindowId box)
{
    const WindowGeometry where = FakeWindowManager().geometry(box);
    Xdo::Click(where.left + where.width / 2, where.top + where.height - 29);
}

// Rows of text in the box: runs of pixel rows with dark pixels right of the sign.
int TextRows(const RgbImage& box)
{
    constexpr int kTextLeft = 64;
    constexpr int kAboveButton = 16 + 26 + 4;
    int rows = 0;
    bool in_row = false;
    for (int y = 0; y < box.height - kAboveButton; ++y) {
        bool dark = false;
        for (int x = kTextLeft; x < box.width && !dark; ++x)
            dark = box.at(x, y).red < 100 && box.at(x, y).green < 100 && box.at(x, y).blue < 100;
        rows += dark && !in_row ? 1 : 0;
        in_row = dark;
    }
    return rows;
}

// The box as it is on the screen once `drawn` holds for it, or as it is when
// the watchdog passes.
RgbImage GrabOnceDrawn(WindowId box, const std::function<bool(const RgbImage&)>& drawn)
{
    const WindowGeometry where = FakeWindowManager().geometry(box);
    const ScreenGrab screen;
    const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
    RgbImage image = screen.grab(where.left, where.top, where.width, where.height);
    while (!drawn(image) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        image = screen.grab(where.left, where.top, where.width, where.height);
    }
    return image;
}

class FltkErrorBoxTest : public FltkScreenFixture {
protected:
    // Runs the box on this thread while `act` plays the user.
    void run_box(const ModalDriver::Action& act, const std::string& text = "Frame 12 could not be read.")
    {
        ModalDriver driver(kTitlePattern, act);
        {
            Testing::HangWatchdog watchdog("the error box", kHang);
            backend->show_error_box(kTitle, text);
        }
        driver.closed();
        EXPECT_TRUE(driver.saw_window());
    }
};

struct Dismissal {
    const char* name;
    std::function<void(WindowId box)> act;
};

void PrintTo(const Dismissal& dismissal, std::ostream* out)
{
    *out << dismissal.name;
}

class FltkErrorBoxDismissalTest : public FltkErrorBoxTest, public ::testing::WithParamInterface<Dismissal> {};

// A window manager gives the new box the focus; then the user dismisses it.
TEST_P(FltkErrorBoxDismissalTest, ReturnsOnceDismissed)
{
    run_box([](WindowId box) {
        FakeWindowManager().activate(box);
        GetParam().act(box);
    });
    EXPECT_TRUE(pump_until([] { return Xdo::SearchName(kTitlePattern).empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Ways, FltkErrorBoxDismissalTest,
                         ::testing::Values(Dismissal{"Enter", [](WindowId) { Xdo::Key("Return"); }},
                                           Dismissal{"Escape", [](WindowId) { Xdo::Key("Escape"); }},
                                           Dismissal{"ClickOnOk", ClickOk},
                                           Dismissal{"WindowManagersClose",
                                                     [](WindowId box) { FakeWindowManager().request_close(box); }}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST_F(FltkErrorBoxTest, ShowsTitleClassAndStopSign)
{
    std::string caption;
    std::vector<std::string> window_class;
    RgbImage box;
    run_box([&](WindowId window) {
        FakeWindowManager().activate(window);
        caption = Xdo::WindowName(window);
        window_class = FakeWindowManager().window_class(window);
        box = GrabOnceDrawn(window, [](const RgbImage& image) { return image.at(32, 32) == kWhite; });
        Xdo::Key("Escape");
    });
    EXPECT_EQ(caption, kTitle);
    ASSERT_FALSE(window_class.empty());
    EXPECT_EQ(window_class[0], kTitle);
    // A red disc crossed in white.
    EXPECT_EQ(box.at(32, 19), (Rgb{200, 30, 30}));
    EXPECT_EQ(box.at(32, 32), kWhite);
}

// Every line shows, also one that starts with '@', which the toolkit's own
// text drawing would take for the start of a symbol and stop at.
TEST_F(FltkErrorBoxTest, DrawsEveryLineOfItsText)
{
    RgbImage box;
    run_box(
        [&](WindowId window) {
            FakeWindowManager().activate(window);
            box = GrabOnceDrawn(window, [](const RgbImage& image) { return TextRows(image) == 3; });
            Xdo::Key("Return");
        },
        "Frame 12 is damaged.\n@ offset 54 lies past its end.\nPlayback stops.");
    EXPECT_EQ(TextRows(box), 3);
}

TEST_F(FltkErrorBoxTest, WrapsALongText)
{
    std::string text;
    for (int word = 0; word < 60; ++word)
        text += "frame ";
    RgbImage box;
    run_box(
        [&](WindowId window) {
            FakeWindowManager().activate(window);
            box = GrabOnceDrawn(window, [](const RgbImage& image) { return TextRows(image) >= 3; });
            Xdo::Key("Return");
        },
        text);
    EXPECT_LT(box.width, 600);
    EXPECT_GE(TextRows(box), 3);
}

enum class Caller { Directly, FromAPostedMessage };

void PrintTo(Caller caller, std::ostream* out)
{
    *out << (caller == Caller::Directly ? "Directly" : "FromAPostedMessage");
}

class FltkErrorBoxDispatchTest : public FltkErrorBoxTest, public ::testing::WithParamInterface<Caller> {};

// A message posted from another thread while the box is open is dispatched
// before the box closes, also when the box itself runs inside a dispatch.
TEST_P(FltkErrorBoxDispatchTest, DispatchesPostedMessagesWhileOpen)
{
    constexpr Messaging::UINT kShowBox = Messaging::WM_USER;
    constexpr Messaging::UINT kPing = Messaging::WM_USER + 1;
    std::atomic<bool> box_open = false;
    std::atomic<bool> pinged_while_open = false;
    bool box_returned = false;
    const Messaging::HWND receiver = Messaging::AllocateHWnd([&](Messaging::TMessage& message) {
        if (message.Msg == kPing)
            pinged_while_open = box_open.load();
        if (message.Msg == kShowBox) {
            box_open = true;
            backend->show_error_box(kTitle, "From a message");
            box_open = false;
            box_returned = true;
        }
    });
    {
        ModalDriver driver(kTitlePattern, [&](WindowId box) {
            Messaging::PostMessage(receiver, kPing, 0, 0);
            for (int turn = 0; turn < 600 && !pinged_while_open; ++turn)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            FakeWindowManager().activate(box);
            Xdo::Key("Return");
        });
        Testing::HangWatchdog watchdog("the error box", kHang);
        if (GetParam() == Caller::Directly) {
            box_open = true;
            backend->show_error_box(kTitle, "Directly");
            box_open = false;
            box_returned = true;
        } else {
            Messaging::PostMessage(receiver, kShowBox, 0, 0);
            pump_until([&] { return box_returned; });
        }
        driver.closed();
    }
    Messaging::DeallocateHWnd(receiver);
    EXPECT_TRUE(box_returned);
    EXPECT_TRUE(pinged_while_open);
}

INSTANTIATE_TEST_SUITE_P(Callers, FltkErrorBoxDispatchTest,
                         ::testing::Values(Caller::Directly, Caller::FromAPostedMessage),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// The box sits over the active window, which takes no input while it is open
// and has the focus back afterwards.
TEST_F(FltkErrorBoxTest, BlocksTheActiveWindowAndGivesItsFocusBack)
{
    const Screen::Bounds bounds{100, 100, 600, 400};
    PatternClient client;
    PressCounter button_client;
    Screen::WindowParams params;
    params.client = bounds;
    params.caption = "Owner";
    params.color = Graphics::clBtnFace;
    auto window = backend->create_window(params, client);
    auto button = window->add_button({10, 10, 90, 24}, "Play", kButtonFont, button_client);
    const WindowId owner = show(*window, "Owner");
    ASSERT_NE(owner, 0u);
    window_manager->activate(owner);

    WindowGeometry box_place;
    run_box([&](WindowId box) {
        box_place = FakeWindowManager().geometry(box);
        Xdo::Click(bounds.left + 55, bounds.top + 22);
        Xdo::Key("Return");
    });
    // The click came before the Enter that closed the box, so it has been handled.
    EXPECT_EQ(button_client.presses, 0);
    EXPECT_NEAR(box_place.left + box_place.width / 2, bounds.left + bounds.width / 2, 1);
    EXPECT_NEAR(box_place.top + box_place.height / 2, bounds.top + bounds.height / 2, 1);

    Xdo::Key("Return");
    EXPECT_TRUE(pump_until([&] { return button_client.presses == 1; }));
}

// When the window manager had moved the focus to the box, the button that
// had it before gets it back.
TEST_F(FltkErrorBoxTest, GivesTheFocusBackToTheButtonThatHadIt)
{
    const Screen::Bounds bounds{100, 100, 600, 400};
    PatternClient client;
    PressCounter first;
    PressCounter second;
    Screen::WindowParams params;
    params.client = bounds;
    params.caption = "Owner";
    params.color = Graphics::clBtnFace;
    auto window = backend->create_window(params, client);
    auto first_button = window->add_button({10, 10, 90, 24}, "First", kButtonFont, first);
    auto second_button = window->add_button({110, 10, 90, 24}, "Second", kButtonFont, second);
    const WindowId owner = show(*window, "Owner");
    ASSERT_NE(owner, 0u);
    window_manager->activate(owner);
    Xdo::Click(bounds.left + 155, bounds.top + 22);
    ASSERT_TRUE(pump_until([&] { return second.presses == 1; }));

    run_box([](WindowId box) {
        FakeWindowManager().activate(box);
        Xdo::Key("Return");
    });
    Xdo::Key("Return");
    EXPECT_TRUE(pump_until([&] { return second.presses == 2; }));
    EXPECT_EQ(first.presses, 0);
}

}
}
