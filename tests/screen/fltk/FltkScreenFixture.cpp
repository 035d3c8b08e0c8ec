#include "tests/screen/fltk/FltkScreenFixture.h"

#include "tests/support/PumpUntil.h"
#include "tests/support/x11/Xdo.h"
#include "tests/support/x11/XvfbSession.h"

#include <algorithm>

namespace ScreenTest {

namespace {

// One X server for the whole test program, before the first test.
[[maybe_unused]] ::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(
    new XvfbSession(XvfbSession::kScreenWidth, XvfbSession::kScreenHeight,
                    kServerSharesMemory ? XvfbSession::SharedMemory::Offered : XvfbSession::SharedMemory::Refused));

constexpr Rgb kScreenBackground{0, 0, 0};

}

void FltkScreenFixture::SetUp()
{
    backend = std::make_unique<Screen::FltkBackend>();
    screen = std::make_unique<ScreenGrab>();
    window_manager = std::make_unique<FakeWindowManager>();
    // The windows of the test before are destroyed, but the requests may
    // still wait in the toolkit's output buffer: start on an empty screen.
    ASSERT_TRUE(pump_until([&] { return window_manager->visible_windows().empty(); }));
}

void FltkScreenFixture::TearDown()
{
    // The backend goes before the screen reader and the window manager. Windows held by the test
    // body are already destroyed by then.
    backend.reset();
}

bool FltkScreenFixture::pump_until(const std::function<bool()>& done)
{
    return Testing::PumpUntil(*backend, done, kWatchdog);
}

WindowId FltkScreenFixture::show(Screen::WindowPeer& window, const std::string& caption)
{
    window.show();
    WindowId id = 0;
    // The caption goes into the search pattern as it is, so it should hold no pattern characters.
    // Of several matches the first is taken, so captions should be unique on the screen.
    pump_until([&] {
        const auto found = Xdo::SearchName("^" + caption + "$");
        id = found.empty() ? 0 : found.front();
        return id != 0;
    });
    return id;
}

int FltkScreenFixture::pattern_mismatches(const Screen::Bounds& bounds, const PatternClient& client) const
{
    return mismatches(bounds, [&client](int x, int y, Rgb seen) { return seen == client.expected(x, y); });
}

int FltkScreenFixture::mismatches(const Screen::Bounds& bounds,
                               const std::function<bool(int x, int y, Rgb seen)>& fits) const
{
    // One pixel of screen all around the window.
    const RgbImage image = screen->grab(bounds.left - 1, bounds.top - 1, bounds.width + 2, bounds.height + 2);
    int mismatches = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // For a width of 200 the grab has 202 columns: 0 and 201 are the surrounding screen,
            // and column 1 is the client's x of 0. A window drawn too large or shifted therefore
            // counts as wrong in the border too.
            const bool inside = x > 0 && y > 0 && x <= bounds.width && y <= bounds.height;
            const bool fine = inside ? fits(x - 1, y - 1, image.at(x, y)) : image.at(x, y) == kScreenBackground;
            mismatches += fine ? 0 : 1;
        }
    }
    return mismatches;
}

bool FltkScreenFixture::wait_for_pattern(const Screen::Bounds& bounds, const PatternClient& client)
{
    if (pump_until([&] { return pattern_mismatches(bounds, client) == 0; }))
        return true;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterised tests have '/' in their names, which would otherwise be read as folders in the
    // path.
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = ::testing::TempDir() + name + ".png";
    SavePng(screen->whole(), path);
    ADD_FAILURE() << "the window never showed its pattern; the screen is in " << path;
    return false;
}

}
