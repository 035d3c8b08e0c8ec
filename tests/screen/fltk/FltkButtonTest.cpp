/*
 * Sends real mouse and key input to a window with two buttons and counts the presses each button
 * reports. The fixture creates, shows and activates the window, after which a test sends input and
 * pumps the backend until the counters move. Input is sent to the X server, so nothing is counted
 * until the pump runs. Focus is observed indirectly, by which counter a key press raises.
 */
#include "tests/screen/fltk/FltkScreenFixture.h"
#include "tests/screen/PressCounter.h"
#include "tests/support/x11/Xdo.h"

#include <functional>

namespace ScreenTest {
namespace {

// The window is placed in screen coordinates, the buttons relative to its client area.
constexpr Screen::Bounds kWindow{200, 150, 240, 120};
constexpr Screen::Bounds kFirst{10, 10, 90, 24};
constexpr Screen::Bounds kSecond{120, 10, 90, 24};

// A window with two buttons, activated as a window manager activates a new
// window: the first button added has the focus.
class FltkButtonTest : public FltkScreenFixture {
protected:
    void SetUp() override
    {
        FltkScreenFixture::SetUp();
        Screen::WindowParams params;
        params.client = kWindow;
        params.caption = "Buttons";
        params.title = "buttons";
        params.color = Graphics::clBtnFace;
        window = backend->create_window(params, client);
        // The order matters: the button added first is the one that has the focus when the window
        // is activated.
        first_button = window->add_button(kFirst, "First", kButtonFont, first);
        second_button = window->add_button(kSecond, "Second", kButtonFont, second);
        id = show(*window, "Buttons");
        ASSERT_NE(id, 0u);
        window_manager->activate(id);
    }

    // The client and counters are declared before the window and buttons that report to them, so
    // they are destroyed after them.
    PatternClient client;
    PressCounter first;
    PressCounter second;
    std::unique_ptr<Screen::WindowPeer> window;
    std::unique_ptr<Screen::ButtonPeer> first_button;
    std::unique_ptr<Screen::ButtonPeer> second_button;
    WindowId id = 0;
};

// Turns a button's place in the window into a screen point: for kFirst, x is 200 + 10 + 45 = 255
// and y is 150 + 10 + 12 = 172.
void ClickCentre(const Screen::Bounds& button)
{
    Xdo::Click(kWindow.left + button.left + button.width / 2, kWindow.top + button.top + button.height / 2);
}

struct Input {
    const char* name;
    std::function<void()> send;
    int first_presses;
    int second_presses;
};

// Also supplies the test name suffix through PrintToString, so names must be unique and made of
// letters, digits or underscores.
void PrintTo(const Input& input, std::ostream* out)
{
    *out << input.name;
}

class FltkButtonInputTest : public FltkButtonTest, public ::testing::WithParamInterface<Input> {};

TEST_P(FltkButtonInputTest, PressesTheButtonOnce)
{
    GetParam().send();
    // Waits for either button, so a press on the wrong one fails at once in the counts below
    // instead of running out the wait.
    ASSERT_TRUE(pump_until([&] { return first.presses + second.presses > 0; }));
    EXPECT_EQ(first.presses, GetParam().first_presses);
    EXPECT_EQ(second.presses, GetParam().second_presses);
}

// Keys go to the focused button: the first one, right after showing.
INSTANTIATE_TEST_SUITE_P(Inputs, FltkButtonInputTest,
                         ::testing::Values(Input{"ClickFirst", [] { ClickCentre(kFirst); }, 1, 0},
                                           Input{"ClickSecond", [] { ClickCentre(kSecond); }, 0, 1},
                                           Input{"Space", [] { Xdo::Key("space"); }, 1, 0},
                                           Input{"Enter", [] { Xdo::Key("Return"); }, 1, 0},
                                           Input{"KeypadEnter", [] { Xdo::Key("KP_Enter"); }, 1, 0}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST_F(FltkButtonTest, KeysFollowTheFocusToTheClickedButton)
{
    // The click both presses the second button and moves the focus there, which is why Return then
    // brings its count to 2.
    ClickCentre(kSecond);
    ASSERT_TRUE(pump_until([&] { return second.presses == 1; }));
    Xdo::Key("Return");
    ASSERT_TRUE(pump_until([&] { return second.presses == 2; }));
    EXPECT_EQ(first.presses, 0);
}

// Another window active meanwhile, its own or another program's: the keys go
// to the button the user left the focus on, not to the first one.
TEST_F(FltkButtonTest, ActivatedAgainTheWindowGivesTheFocusBackToTheButtonThatHadIt)
{
    Screen::WindowParams params;
    // Starts at x 500, to the right of the first window's client area, which ends at 440, so it
    // does not cover the buttons.
    params.client = {500, 150, 120, 80};
    params.caption = "Other";
    params.title = "other";
    PatternClient other_client;
    const std::unique_ptr<Screen::WindowPeer> other = backend->create_window(params, other_client);
    const WindowId other_id = show(*other, "Other");
    ASSERT_NE(other_id, 0u);
    ClickCentre(kSecond);
    ASSERT_TRUE(pump_until([&] { return second.presses == 1; }));

    // Starts at one for the click above; each round adds one Return, so the totals expected are 2
    // and then 3.
    int presses = 1;
    // The second round activates window 0, which is no window at all, so the focus leaves this
    // backend's windows entirely.
    for (const WindowId elsewhere : {other_id, WindowId(0)}) {
        window_manager->activate(elsewhere);
        window_manager->activate(id);
        Xdo::Key("Return");
        ++presses;
        ASSERT_TRUE(pump_until([&] { return first.presses + second.presses == presses; }));
        ASSERT_EQ(first.presses, 0) << "after window " << elsewhere << " was active";
    }
}

TEST_F(FltkButtonTest, HeldEnterPressesAgainWithTheKeyRepeat)
{
    // The key goes down once, so presses beyond the first can come only from the key repeat.
    Xdo::KeyDown("Return");
    const bool repeated = pump_until([&] { return first.presses >= 3; });
    // Released before the result is checked, so that a failure leaves no key held down for the
    // tests that follow.
    Xdo::KeyUp("Return");
    EXPECT_TRUE(repeated);
}

TEST_F(FltkButtonTest, DestroyedButtonTakesNoMoreClicks)
{
    // Only the button goes; the window stays, so the click below lands on the bare area where the
    // button was.
    second_button.reset();
    ClickCentre(kSecond);
    // A click that lands is followed by one on the first button, handled after it.
    ClickCentre(kFirst);
    ASSERT_TRUE(pump_until([&] { return first.presses == 1; }));
    EXPECT_EQ(second.presses, 0);
}

}
}
