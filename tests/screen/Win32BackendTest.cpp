/*
 * Drives the Win32 backend through real windows and compares what its client was told with what
 * the system reports about the same window. A test first calls show(), which creates the window
 * and pumps messages until a first paint is counted. After that it either forces a paint with
 * update() or pumps until a counter changes. The error box test needs a second thread to post
 * messages, because show_error_box holds the test thread until the box is closed.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/messaging/Window.h"
#include "platform/screen/Win32Backend.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <windows.h>

// The system's name for its wide-character function would rename ours.
#undef PostMessage

using namespace std::chrono_literals;

namespace {

constexpr auto kWatchdog = 10s;

class CountingClient final : public Screen::WindowClient {
public:
    void paint_client(Graphics::TBitmap& target, const Screen::Bounds& area) override
    {
        last_area = area;
        // The target's whole size, kept beside the painted area so that a test can tell a full
        // paint from a partial one.
        size = {0, 0, target.Width(), target.Height()};
        ++paints;
    }
    void close_requested() override { ++closes; }

    int paints = 0;
    int closes = 0;
    Screen::Bounds last_area;
    Screen::Bounds size;
};

class Win32BackendTest : public testing::Test {
protected:
    Win32BackendTest() { icon.SetSize(32, 32); }

    // Shows a window of the stored form's size and waits for its first paint.
    HWND show()
    {
        window = backend.create_window({{255, 114, 423, 293}, "Form1", "Frameplayer", Graphics::clBtnFace, &icon},
                                       client);
        window->show();
        // The handle is found by its caption, so this text must match the caption passed to
        // create_window.
        HWND shown = ::FindWindowW(nullptr, L"Form1");
        EXPECT_TRUE(Testing::PumpUntil(backend, [&] { return client.paints > 0; }, kWatchdog));
        return shown;
    }

    // Members are destroyed in reverse order: the window goes first, while the client and icon it
    // was given and the backend still exist.
    Screen::Win32Backend backend;
    Graphics::TBitmap icon;
    CountingClient client;
    std::unique_ptr<Screen::WindowPeer> window;
};

TEST_F(Win32BackendTest, TheWindowHasItsCornerAtTheFormsPlaceTheFormsClientAreaCaptionAndIconAndPaintsItWhole)
{
    HWND form = show();
    ASSERT_NE(form, nullptr);
    RECT outer{};
    ::GetWindowRect(form, &outer);
    RECT area{};
    ::GetClientRect(form, &area);
    // The place is checked on the outer rectangle and the size on the client rectangle, so 255,
    // 114 is the corner of the frame, not of the client area.
    EXPECT_EQ(outer.left, 255);
    EXPECT_EQ(outer.top, 114);
    EXPECT_EQ(area.right, 423);
    EXPECT_EQ(area.bottom, 293);
    EXPECT_NE(::SendMessageW(form, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(client.size, (Screen::Bounds{0, 0, 423, 293}));
    EXPECT_EQ(client.last_area, client.size);
}

TEST_F(Win32BackendTest, APartInvalidatedIsThePartRepainted)
{
    show();
    // Showing may take more than one paint, so the count is compared with this starting value.
    const int before = client.paints;
    window->invalidate({48, 152, 128, 80});
    // update() has to paint before it returns; no messages are pumped between it and the checks.
    window->update();
    EXPECT_EQ(client.paints, before + 1);
    EXPECT_EQ(client.last_area, (Screen::Bounds{48, 152, 128, 80}));
}

TEST_F(Win32BackendTest, ClosingTheWindowIsOnlyAskedOfTheClient)
{
    HWND form = show();
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Testing::PumpUntil(backend, [&] { return client.closes == 1; }, kWatchdog));
    // The client merely counts the request, so the window must still exist.
    EXPECT_TRUE(::IsWindow(form));
}

// While the box is open its modal loop goes on dispatching posted messages;
// one of them looks at the windows and then closes the box.
TEST_F(Win32BackendTest, TheErrorBoxDisablesItsOwnerWhileOpenAndTheOwnerIsActiveAfterwards)
{
    Testing::HangWatchdog watchdog("an error box that should have closed", 60s);
    HWND form = show();
    ::SetActiveWindow(form);
    ASSERT_EQ(::GetActiveWindow(), form);
    bool owner_disabled = false;
    HWND owner = nullptr;
    // Runs on the test thread, called from the box's own modal loop. A message that arrives before
    // the box exists finds nothing and returns, leaving the work to a later one.
    const Messaging::HWND looker = Messaging::AllocateHWnd([&](Messaging::TMessage&) {
        // #32770 is the system's window class for dialogs, which keeps the search off other
        // windows with the same title.
        HWND box = ::FindWindowW(L"#32770", L"Frameplayer");
        if (!box)
            return;
        owner = ::GetWindow(box, GW_OWNER);
        // Read while the box is open, since the owner is enabled again by the time the checks run.
        owner_disabled = !::IsWindowEnabled(form);
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    std::atomic<bool> closed = false;
    // Posts every 20 ms rather than once, because a single message could be handled before the box
    // is up and the box would then stay open.
    std::thread poster([&] {
        while (!closed.load()) {
            std::this_thread::sleep_for(20ms);
            Messaging::PostMessage(looker, WM_USER, 0, 0);
        }
    });
    backend.show_error_box("Frameplayer", "Cannot open file C:\\효과2\\001.bmp.");
    // The flag must be set before the join, or the poster would loop forever, and the join must
    // precede the deallocation so that nothing is posted to a freed handle.
    closed = true;
    poster.join();
    Messaging::DeallocateHWnd(looker);
    EXPECT_EQ(owner, form);
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(::IsWindowEnabled(form));
    EXPECT_EQ(::GetActiveWindow(), form);
}

}
