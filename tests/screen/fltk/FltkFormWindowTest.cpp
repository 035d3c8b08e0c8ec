/*
 * Checks the FLTK form windows from the outside, by what the X server shows rather than by what
 * the window reports. A test creates a window through the backend, shows it, and for the pixel
 * tests waits until the screen matches the client's pattern. It then changes the client's shade,
 * invalidates and updates, and compares the screen again. Keys, clicks and close requests come in
 * through the X server, so their effect is seen only after pump_until has turned the loop. Each
 * client is declared before its window, so it outlives the window that calls it.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/screen/fltk/FltkFormWindow.h"
#include "tests/screen/PressCounter.h"
#include "tests/screen/fltk/FltkScreenFixture.h"
#include "tests/support/x11/Xdo.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace ScreenTest {
namespace {

// The caption is the text show() searches for. The title ends up as the window's class and icon
// name, as CarriesCaptionTitleAndIcon checks.
Screen::WindowParams Params(const Screen::Bounds& client, const std::string& caption)
{
    Screen::WindowParams params;
    params.client = client;
    params.caption = caption;
    params.title = "patternplayer";
    params.color = Graphics::clBtnFace;
    return params;
}

// Stays under 256 each way, so the pattern does not repeat within the window.
constexpr Screen::Bounds kPatternBounds{300, 200, 200, 120};

class FltkWindowTest : public FltkScreenFixture {
protected:
    // A window on the screen showing the client's pattern; null, with the
    // test failed, when it never does.
    std::unique_ptr<Screen::WindowPeer> show_pattern(const std::string& caption, PatternClient& client,
                                                     const Screen::Bounds& bounds = kPatternBounds)
    {
        auto window = backend->create_window(Params(bounds, caption), client);
        if (show(*window, caption) == 0) {
            ADD_FAILURE() << "the window \"" << caption << "\" never showed";
            return nullptr;
        }
        // The move is needed because a unique_ptr cannot be copied. On failure the window is
        // destroyed here, and wait_for_pattern has already failed the test.
        return wait_for_pattern(bounds, client) ? std::move(window) : nullptr;
    }
};

TEST_F(FltkWindowTest, ShowsTheClientsPixelsAtItsPositionAndSize)
{
    PatternClient client;
    EXPECT_TRUE(show_pattern("Pattern", client, {130, 70, 240, 150}));
}

TEST_F(FltkWindowTest, CarriesCaptionTitleAndIcon)
{
    Graphics::TBitmap icon;
    icon.SetSize(16, 12);
    icon.SetPixel(3, 5, Graphics::RGB(0x12, 0x34, 0x56));
    // Caption and title differ here, so a window that mixed them up would fail.
    Screen::WindowParams params = Params({40, 40, 200, 100}, "Frames of a test");
    params.title = "frametitle";
    params.icon = &icon;
    PatternClient client;
    auto window = backend->create_window(params, client);
    const WindowId id = show(*window, "Frames of a test");
    ASSERT_NE(id, 0u);

    EXPECT_EQ(Xdo::WindowName(id), "Frames of a test");
    // Other windows may carry the class too, so the id is looked for among all that are found.
    const auto with_class = Xdo::SearchClassName("^frametitle$");
    EXPECT_NE(std::find(with_class.begin(), with_class.end(), id), with_class.end());
    EXPECT_EQ(window_manager->icon_name(id), "frametitle");
    const IconImage shown = window_manager->icon(id);
    ASSERT_EQ(shown.width, 16);
    ASSERT_EQ(shown.height, 12);
    // Pixels run row by row: (3, 5) in a 16 wide icon is index 5 * 16 + 3 = 83. The top byte is
    // the alpha, so an icon without transparency is expected as 0xFF throughout, also at the
    // untouched pixel 0.
    EXPECT_EQ(shown.argb[5 * 16 + 3], 0xFF123456u);
    EXPECT_EQ(shown.argb[0], 0xFF000000u);
}

TEST_F(FltkWindowTest, UpdatePutsTheNewPixelsOnScreenBeforeReturning)
{
    const Screen::Bounds bounds = kPatternBounds;
    PatternClient client;
    auto window = show_pattern("Updated", client);
    ASSERT_TRUE(window);

    // Each shade differs from the one before it, starting from the client's 0x40, so a stale
    // picture cannot pass for the new one. The loop is not turned between update() and the
    // comparison, which is what holds update() to finishing the job itself.
    for (std::uint8_t shade : {0x90, 0xC0, 0x41}) {
        client.shade = shade;
        window->invalidate();
        window->update();
        EXPECT_EQ(pattern_mismatches(bounds, client), 0) << "shade " << int(shade);
    }
}

// Where the server shares memory, a picture is written there and never sent
// through the connection; where it does not, the connection still carries it.
TEST_F(FltkWindowTest, PicturesGoThroughSharedMemoryOnlyWhereTheServerOffersIt)
{
    const Screen::Bounds bounds = kPatternBounds;
    PatternClient client;
    auto window = show_pattern("Shared", client);
    ASSERT_TRUE(window);

    client.shade = 0x5A;
    window->invalidate();
    window->update();
    // The cast is unchecked and relies on the fixture's backend being the FLTK one. The pixels are
    // compared as well, so whichever way the picture travels it has to arrive whole.
    EXPECT_EQ(static_cast<Screen::FltkFormWindow&>(*window).shares_memory(), kServerSharesMemory);
    EXPECT_EQ(pattern_mismatches(bounds, client), 0);
}

// The error comes out to the caller, not through the toolkit's drawing, which
// is left able to go on.
TEST_F(FltkWindowTest, PaintErrorComesOutOfUpdateAndPaintingGoesOn)
{
    const Screen::Bounds bounds = kPatternBounds;
    PatternClient client;
    auto window = show_pattern("Failing", client);
    ASSERT_TRUE(window);

    // One paint throws and brings the count back to 0, so the next paint succeeds. The new shade
    // set below shows that the second update really painted.
    client.failing_paints = 1;
    window->invalidate();
    EXPECT_THROW(window->update(), std::runtime_error);
    client.shade = 0x77;
    window->invalidate();
    window->update();
    EXPECT_EQ(pattern_mismatches(bounds, client), 0);
}

TEST_F(FltkWindowTest, InvalidateRepaintsOnALaterTurnOfTheLoop)
{
    const Screen::Bounds bounds = kPatternBounds;
    PatternClient client;
    auto window = show_pattern("Invalidated", client);
    ASSERT_TRUE(window);
    const int paints = client.paints;

    client.shade = 0xA0;
    window->invalidate();
    // The count is read before the loop turns again: invalidate() must only mark the window, not
    // paint it. The wait below then turns the loop.
    EXPECT_EQ(client.paints, paints);
    EXPECT_TRUE(wait_for_pattern(bounds, client));
}

// A frame that changes two views repaints the box that holds both; the
// screen changes within the parts invalidated (between them it may or may not)
// and nothing outside the box is painted or sent again.
struct AreaCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<Screen::Bounds> areas;
    // The smallest box around all areas, cut to the client area.
    Screen::Bounds repainted;
};

class FltkWindowAreaTest : public FltkWindowTest, public ::testing::WithParamInterface<AreaCase> {};

bool Inside(int x, int y, const Screen::Bounds& area)
{
    // Treats the pixel as a 1 by 1 rectangle, so the edges follow the same rule as Intersection.
    return !Screen::Intersection({x, y, 1, 1}, area).Empty();
}

TEST_P(FltkWindowAreaTest, RepaintsOnlyWhatWasInvalidated)
{
    const Screen::Bounds bounds = kPatternBounds;
    PatternClient client;
    auto window = show_pattern("Parts", client);
    ASSERT_TRUE(window);

    // Kept because the pixels outside the box must still show the old shade after the update.
    const std::uint8_t old_shade = client.shade;
    client.shade = 0x90;
    const auto& areas = GetParam().areas;
    for (const Screen::Bounds& area : areas)
        window->invalidate(area);
    window->update();

    const Screen::Bounds repainted = GetParam().repainted;
    // The client records only its latest paint, so this holds only if the last paint covered the
    // whole box, not one area of it.
    EXPECT_EQ(client.last_area, repainted);
    // The two shades differ, so a pixel can never match both now and before. In the case "Two",
    // (15, 10) lies in an area and must be new, (50, 50) lies only in the box and may be either,
    // and (0, 0) must be old.
    const int wrong = mismatches(bounds, [&](int x, int y, Rgb seen) {
        const bool now = seen == client.expected(x, y);
        const bool before = seen == PatternClient::Pattern(x, y, old_shade);
        if (std::ranges::any_of(areas, [&](const auto& area) { return Inside(x, y, area); }))
            return now;
        return Inside(x, y, repainted) ? now || before : before;
    });
    EXPECT_EQ(wrong, 0);
}

// "Two" spans left 10 to 100 and top 5 to 100, hence 90 by 95. "PastTheEdge" reaches to 230 and
// 150, but the client area ends at 200 and 120, which leaves 20 by 20.
INSTANTIATE_TEST_SUITE_P(Areas, FltkWindowAreaTest,
                         ::testing::Values(AreaCase{"One", {{20, 10, 50, 30}}, {20, 10, 50, 30}},
                                           AreaCase{"Two", {{10, 5, 30, 20}, {60, 70, 40, 30}}, {10, 5, 90, 95}},
                                           AreaCase{"PastTheEdge", {{180, 100, 50, 50}}, {180, 100, 20, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FltkWindowTest, WindowManagersCloseAsksTheClientAndLeavesTheWindowOpen)
{
    PatternClient client;
    auto window = backend->create_window(Params({100, 100, 200, 100}, "Closable"), client);
    const WindowId id = show(*window, "Closable");
    ASSERT_NE(id, 0u);

    window_manager->request_close(id);
    ASSERT_TRUE(pump_until([&] { return client.close_requests == 1; }));
    // The request has been handled by now, so a window that closed itself along with asking the
    // client would be caught here.
    EXPECT_FALSE(Xdo::SearchName("^Closable$").empty());
}

TEST_F(FltkWindowTest, EscapeDoesNotCloseTheMainWindow)
{
    PatternClient client;
    PressCounter button_client;
    auto window = backend->create_window(Params({100, 100, 200, 100}, "Escapable"), client);
    auto button = window->add_button({10, 10, 80, 24}, "Play", kButtonFont, button_client);
    const WindowId id = show(*window, "Escapable");
    ASSERT_NE(id, 0u);
    // Keys go to the window with the focus, so it has to be active before they are sent.
    window_manager->activate(id);

    Xdo::Key("Escape");
    // Keys are handled in order: once Space has pressed the button, Escape is done.
    Xdo::Key("space");
    ASSERT_TRUE(pump_until([&] { return button_client.presses == 1; }));
    EXPECT_EQ(client.close_requests, 0);
    EXPECT_FALSE(Xdo::SearchName("^Escapable$").empty());
}

TEST_F(FltkWindowTest, WindowMayGoBeforeItsButtons)
{
    PatternClient client;
    PressCounter button_client;
    auto window = backend->create_window(Params({100, 100, 200, 100}, "Short lived"), client);
    auto button = window->add_button({10, 10, 80, 24}, "Play", kButtonFont, button_client);
    ASSERT_NE(show(*window, "Short lived"), 0u);
    // The usual order is turned round: the button's peer is destroyed when its window is already
    // gone, and must not reach into it.
    window.reset();
    button.reset();
    // Destroying a window may leave its request in the toolkit's buffer, so the loop is turned
    // until the server has dropped it.
    EXPECT_TRUE(pump_until([&] { return window_manager->visible_windows().empty(); }));
}

// The owner of a window may destroy it from inside the window's callbacks:
// a form freed when it is closed or by one of its buttons.
enum class Trigger { WindowManagersClose, ButtonClick };

void PrintTo(Trigger trigger, std::ostream* out)
{
    *out << (trigger == Trigger::WindowManagersClose ? "WindowManagersClose" : "ButtonClick");
}

// Owns the peers that call it. Either callback destroys both while the calling peer is still on
// the stack, so a peer must not touch its own members once the callback returns.
class DestroyingClient final : public Screen::WindowClient, public Screen::ButtonClient {
public:
    void paint_client(Graphics::TBitmap&, const Screen::Bounds&) override {}
    void close_requested() override { destroy(); }
    void button_pressed() override { destroy(); }

    void destroy()
    {
        // The button goes first, while its window still exists; WindowMayGoBeforeItsButtons covers
        // the other order.
        button.reset();
        window.reset();
    }

    std::unique_ptr<Screen::WindowPeer> window;
    std::unique_ptr<Screen::ButtonPeer> button;
};

class FltkWindowDestroyTest : public FltkScreenFixture, public ::testing::WithParamInterface<Trigger> {};

TEST_P(FltkWindowDestroyTest, FromInsideItsCallbacks)
{
    const Screen::Bounds bounds{100, 100, 200, 100};
    DestroyingClient client;
    // The client takes both roles, for the window here and for the button below, so both callbacks
    // reach the same destroy().
    client.window = backend->create_window(Params(bounds, "Self destroying"), client);
    client.button = client.window->add_button({10, 10, 80, 24}, "Close", kButtonFont, client);
    const WindowId id = show(*client.window, "Self destroying");
    ASSERT_NE(id, 0u);

    if (GetParam() == Trigger::WindowManagersClose)
        window_manager->request_close(id);
    else
        Xdo::Click(bounds.left + 50, bounds.top + 22);
    // A null pointer shows that the callback ran, and the wait after it that the window left the
    // screen too. Turning the loop further also lets the toolkit carry on after losing the window
    // it was serving.
    ASSERT_TRUE(pump_until([&] { return client.window == nullptr; }));
    EXPECT_TRUE(pump_until([&] { return window_manager->visible_windows().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Triggers, FltkWindowDestroyTest,
                         ::testing::Values(Trigger::WindowManagersClose, Trigger::ButtonClick),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

}
}
