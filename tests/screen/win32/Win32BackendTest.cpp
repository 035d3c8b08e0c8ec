#include "platform/core/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/messaging/Window.h"
#include "platform/screen/win32/Win32Backend.h"
#include "platform/screen/win32/Win32DesktopWindowManager.h"
#include "tests/screen/PressCounter.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

// The system's name for its wide-character function would rename ours.
#undef PostMessage

using namespace std::chrono_literals;

namespace {

constexpr auto kWatchdog = 10s;

// Paints its area in one colour.
class CountingClient final : public Screen::WindowClient {
public:
    void paint_client(Graphics::TBitmap& target, const Screen::Bounds& area) override
    {
        last_area = area;
        size = {0, 0, target.Width(), target.Height()};
        for (int y = area.top; y < area.top + area.height; ++y)
            for (Graphics::TColor& pixel : target.ScanLine(y).subspan(std::size_t(area.left), std::size_t(area.width)))
                pixel = color;
        ++paints;
    }
    void close_requested() override { ++closes; }

    Graphics::TColor color = 0x0000FF; // red, as 0x00BBGGRR
    int paints = 0;
    int closes = 0;
    Screen::Bounds last_area;
    Screen::Bounds size;
};

// A bitmap given to the window manager, as it was when given.
struct GivenBitmap {
    HWND window = nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, rows top first
    POINT client{};
};

GivenBitmap ReadGiven(HWND window, HBITMAP bitmap, POINT client = {})
{
    BITMAP shape{};
    ::GetObjectW(bitmap, sizeof shape, &shape);
    GivenBitmap given{window, shape.bmWidth, shape.bmHeight, {}, client};
    given.pixels.resize(std::size_t(shape.bmWidth) * std::size_t(shape.bmHeight));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, shape.bmWidth, -shape.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, UINT(shape.bmHeight), given.pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return given;
}

// What the program asks of the desktop window manager, which Wine does not have.
struct WindowManagerCalls {
    std::vector<HWND> iconic;
    std::vector<GivenBitmap> thumbnails;
    std::vector<GivenBitmap> live_previews;
    std::vector<HWND> invalidations;
};

class RecordingWindowManager final : public Screen::Win32DesktopWindowManager {
public:
    explicit RecordingWindowManager(WindowManagerCalls& calls)
        : m_calls(calls)
    {
    }
    void represent_by_iconic_bitmaps(HWND window) override { m_calls.iconic.push_back(window); }
    void set_iconic_thumbnail(HWND window, HBITMAP bitmap) override
    {
        m_calls.thumbnails.push_back(ReadGiven(window, bitmap));
    }
    void set_iconic_live_preview(HWND window, HBITMAP bitmap, POINT client) override
    {
        m_calls.live_previews.push_back(ReadGiven(window, bitmap, client));
    }
    void invalidate_iconic_bitmaps(HWND window) override { m_calls.invalidations.push_back(window); }

private:
    WindowManagerCalls& m_calls;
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
        HWND shown = ::FindWindowW(nullptr, L"Form1");
        EXPECT_TRUE(Testing::PumpUntil(backend, [&] { return client.paints > 0; }, kWatchdog));
        return shown;
    }

    WindowManagerCalls window_manager;
    Screen::Win32Backend backend{std::make_unique<RecordingWindowManager>(window_manager)};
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
    const int before = client.paints;
    window->invalidate({48, 152, 128, 80});
    window->update();
    EXPECT_EQ(client.paints, before + 1);
    EXPECT_EQ(client.last_area, (Screen::Bounds{48, 152, 128, 80}));
}

// Sizeable, with a maximise box: the button stays at its place and the
// client paints all of the larger area.
TEST_F(Win32BackendTest, MaximisedTheWindowKeepsTheButtonInPlaceAndPaintsItAll)
{
    HWND form = show();
    struct : Screen::ButtonClient {
        void button_pressed() override {}
    } presses;
    const auto button_peer = window->add_button({288, 176, 75, 25}, "Button1", {"MS Sans Serif", -11}, presses);
    HWND button = ::FindWindowExW(form, nullptr, L"BUTTON", nullptr);
    ASSERT_NE(button, nullptr);
    const LONG_PTR style = ::GetWindowLongPtrW(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME) << "no sizing border";
    EXPECT_TRUE(style & WS_MAXIMIZEBOX) << "no maximise box";
    ::ShowWindow(form, SW_MAXIMIZE);
    const auto painted_whole_and_larger = [&] {
        RECT area{};
        ::GetClientRect(form, &area);
        return ::IsZoomed(form) && area.right > 423 + 200 &&
               client.size == Screen::Bounds{0, 0, area.right, area.bottom} && client.last_area == client.size;
    };
    EXPECT_TRUE(Testing::PumpUntil(backend, painted_whole_and_larger, kWatchdog));
    RECT place{};
    ::GetWindowRect(button, &place);
    ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 288);
    EXPECT_EQ(place.top, 176);
    EXPECT_EQ(place.right - place.left, 75);
}

LOGFONTW ButtonFont(HWND form, const std::wstring& caption)
{
    HWND button = ::FindWindowExW(form, nullptr, L"BUTTON", caption.c_str());
    EXPECT_NE(button, nullptr);
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

std::wstring GuiFace()
{
    LOGFONTW gui{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    return gui.lfFaceName;
}

// A button's caption at a monitor's resolution (the window moved there):
// the face chosen and the height, scaled once from the stored one.
struct CaptionCase {
    const char* what;
    UINT dpi;
    Screen::FontParams stored;
    const wchar_t* face; // null: the system's GUI face
    LONG height;
};

const CaptionCase CaptionCases[] = {
    {"the stored bitmap face at its own resolution", 96, {"MS Sans Serif", -11}, L"MS Sans Serif", -11},
    {"a bitmap face's outline successor at 150 %", 144, {"MS Sans Serif", -11}, L"Microsoft Sans Serif", -17},
    {"a bitmap face's outline successor at 200 %", 192, {"MS Sans Serif", -11}, L"Microsoft Sans Serif", -22},
    {"a line height, its sign kept", 192, {"MS Sans Serif", 13}, L"Microsoft Sans Serif", 26},
    {"an outline face kept at 150 %", 144, {"Tahoma", -11}, L"Tahoma", -17},
    {"a missing face at its own resolution", 96, {"No Such Face Anywhere", -13}, nullptr, -13},
    {"a missing face at 150 %", 144, {"No Such Face Anywhere", -13}, nullptr, -20},
    {"a missing face at 200 %", 192, {"No Such Face Anywhere", -13}, nullptr, -26},
};

class Win32ButtonCaptionTest : public Win32BackendTest, public testing::WithParamInterface<CaptionCase> {};

TEST_P(Win32ButtonCaptionTest, TheCaptionTakesTheFaceForTheScaleAtTheStoredHeightScaledOnce)
{
    const CaptionCase& wanted = GetParam();
    HWND form = show();
    ScreenTest::PressCounter presses;
    const auto button = window->add_button({288, 176, 75, 25}, "Button1", wanted.stored, presses);
    RECT suggested{100, 50, 1000, 750};
    ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(wanted.dpi, wanted.dpi), reinterpret_cast<LPARAM>(&suggested));
    const LOGFONTW font = ButtonFont(form, L"Button1");
    EXPECT_EQ(std::wstring(font.lfFaceName), wanted.face ? std::wstring(wanted.face) : GuiFace()) << wanted.what;
    EXPECT_EQ(font.lfHeight, wanted.height) << wanted.what;
}

INSTANTIATE_TEST_SUITE_P(Scales, Win32ButtonCaptionTest, testing::ValuesIn(CaptionCases));

// The form's colour may be a system colour: when the user changes those, the
// window is painted anew, in the new colour.
TEST_F(Win32BackendTest, AChangeOfTheSystemsColoursRepaintsTheWholeWindow)
{
    show();
    const int element = COLOR_BTNFACE;
    const COLORREF before = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF changed = RGB(200, 120, 40);
    const Core::ScopeGuard restore([&] { ::SetSysColors(1, &element, &before); });
    const int paints = client.paints;
    ASSERT_TRUE(::SetSysColors(1, &element, &changed));
    EXPECT_TRUE(Testing::PumpUntil(backend, [&] { return client.paints > paints && client.last_area == client.size; },
                                   kWatchdog));
    EXPECT_EQ(Graphics::ColorToRGB(Graphics::clBtnFace), Graphics::TColor(changed));
}

// Moved to a monitor of twice the resolution, the window takes the rectangle
// the system suggests, its button doubles in place and text, and the form is
// painted whole again, in its own pixels, to be enlarged for the screen.
TEST_F(Win32BackendTest, OnAMonitorOfAnotherResolutionTheWindowAndItsButtonRescale)
{
    HWND form = show();
    ASSERT_NE(form, nullptr);
    ScreenTest::PressCounter presses;
    const auto button = window->add_button({288, 176, 75, 25}, "Button1", {"MS Sans Serif", -11}, presses);
    HWND child = ::FindWindowExW(form, nullptr, L"BUTTON", nullptr);
    ASSERT_NE(child, nullptr);
    const int before = client.paints;

    RECT suggested{100, 50, 1000, 750};
    ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RECT outer{};
    ::GetWindowRect(form, &outer);
    EXPECT_EQ((std::vector<LONG>{outer.left, outer.top, outer.right, outer.bottom}),
              (std::vector<LONG>{100, 50, 1000, 750}));
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}),
              (std::vector<LONG>{576, 352, 726, 402}));
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -22);

    EXPECT_TRUE(Testing::PumpUntil(backend, [&] { return client.paints > before; }, kWatchdog));
    RECT area{};
    ::GetClientRect(form, &area);
    EXPECT_EQ(client.size, (Screen::Bounds{0, 0, (area.right + 1) / 2, (area.bottom + 1) / 2}));
    EXPECT_EQ(client.last_area, client.size);
}

TEST_F(Win32BackendTest, ClosingTheWindowIsOnlyAskedOfTheClient)
{
    HWND form = show();
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Testing::PumpUntil(backend, [&] { return client.closes == 1; }, kWatchdog));
    EXPECT_TRUE(::IsWindow(form));
}

// The box as the user meets it: while it is open its modal loop goes on
// dispatching posted messages; one of them notes its owner and whether the
// form is enabled, then closes the box.
struct BoxSeen {
    HWND owner = nullptr;
    bool form_enabled = true;
    std::wstring text;
    bool stop_icon = false;
    RECT place{};
};

// The box's parts, found by what they are rather than by the system's
// numbering of them: the static control that shows text, and the one that
// shows an icon.
BOOL CALLBACK ReadBoxPart(HWND part, LPARAM seen)
{
    wchar_t kind[16] = {};
    ::GetClassNameW(part, kind, 16);
    if (::lstrcmpiW(kind, L"Static") != 0)
        return TRUE;
    auto& box = *reinterpret_cast<BoxSeen*>(seen);
    if ((::GetWindowLongPtrW(part, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(::SendMessageW(part, STM_GETICON, 0, 0));
        box.stop_icon = icon && icon == ::LoadIconW(nullptr, IDI_HAND);
    } else {
        std::wstring text(std::size_t(::GetWindowTextLengthW(part)) + 1, L'\0');
        text.resize(std::size_t(::GetWindowTextW(part, text.data(), int(text.size()))));
        if (!text.empty())
            box.text = text;
    }
    return TRUE;
}

BoxSeen ShowAndCloseErrorBox(Screen::Win32Backend& backend, HWND form)
{
    Testing::HangWatchdog watchdog("an error box that should have closed", 60s);
    BoxSeen seen;
    const Messaging::HWND looker = Messaging::AllocateHWnd([&](Messaging::TMessage&) {
        HWND box = ::FindWindowW(L"#32770", L"Frameplayer");
        if (!box)
            return;
        seen.owner = ::GetWindow(box, GW_OWNER);
        ::GetWindowRect(box, &seen.place);
        seen.form_enabled = ::IsWindowEnabled(form);
        ::EnumChildWindows(box, ReadBoxPart, reinterpret_cast<LPARAM>(&seen));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    std::atomic<bool> closed = false;
    std::thread poster([&] {
        while (!closed.load()) {
            std::this_thread::sleep_for(20ms);
            Messaging::PostMessage(looker, WM_USER, 0, 0);
        }
    });
    backend.show_error_box("Frameplayer", "Cannot open file C:\\효과2\\001.bmp.");
    closed = true;
    poster.join();
    Messaging::DeallocateHWnd(looker);
    return seen;
}

TEST_F(Win32BackendTest, TheErrorBoxDisablesItsOwnerWhileOpenAndTheOwnerIsActiveAfterwards)
{
    HWND form = show();
    ::SetActiveWindow(form);
    ASSERT_EQ(::GetActiveWindow(), form);
    const BoxSeen seen = ShowAndCloseErrorBox(backend, form);
    EXPECT_EQ(seen.owner, form);
    EXPECT_FALSE(seen.form_enabled);
    EXPECT_EQ(seen.text, L"Cannot open file C:\\효과2\\001.bmp.");
    EXPECT_TRUE(seen.stop_icon);
    EXPECT_TRUE(::IsWindowEnabled(form));
    EXPECT_EQ(::GetActiveWindow(), form);
}

// Another program's window in front, on a thread of its own, as an image
// editor holding a frame open would be.
class OtherProgramInFront {
public:
    OtherProgramInFront()
        : m_thread([this] { run(); })
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_window != nullptr; });
    }
    ~OtherProgramInFront()
    {
        ::PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
        m_thread.join();
    }
    OtherProgramInFront(const OtherProgramInFront&) = delete;
    OtherProgramInFront& operator=(const OtherProgramInFront&) = delete;

private:
    void run()
    {
        HWND window = ::CreateWindowExW(0, L"STATIC", L"Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 300, 200,
                                        nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetForegroundWindow(window);
        {
            const std::lock_guard lock(m_mutex);
            m_thread_id = ::GetCurrentThreadId();
            m_window = window;
        }
        m_ready.notify_one();
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
        ::DestroyWindow(window);
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    HWND m_window = nullptr;
    DWORD m_thread_id = 0;
    std::thread m_thread;
};

// With the player in the background its thread has no active window; the
// box is the form's all the same, and the form is back in front after it.
TEST_F(Win32BackendTest, WithAnotherProgramInFrontTheErrorBoxIsTheFormsAndTheFormIsActiveAfterwards)
{
    HWND form = show();
    const OtherProgramInFront editor;
    ASSERT_TRUE(Testing::PumpUntil(backend, [] { return ::GetActiveWindow() == nullptr; }, kWatchdog));
    const BoxSeen seen = ShowAndCloseErrorBox(backend, form);
    EXPECT_EQ(seen.owner, form);
    EXPECT_FALSE(seen.form_enabled);
    EXPECT_TRUE(::IsWindowEnabled(form));
    EXPECT_EQ(::GetActiveWindow(), form);
}

// The program's one taskbar button is the application's window: it owns the
// form, which thus has none of its own.
TEST_F(Win32BackendTest, TheFormIsOwnedByAVisibleApplicationWindowOfNoSizeWithTheTitleAndTheIcon)
{
    HWND form = show();
    HWND application = ::GetWindow(form, GW_OWNER);
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(::IsWindowVisible(application));
    RECT rect{};
    ::GetWindowRect(application, &rect);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);
    wchar_t text[64] = {};
    ::GetWindowTextW(application, text, 64);
    EXPECT_STREQ(text, L"Frameplayer");
    EXPECT_NE(::SendMessageW(application, WM_GETICON, ICON_BIG, 0), 0);
    // Unowned and no tool window: the taskbar shows it.
    EXPECT_EQ(::GetWindow(application, GW_OWNER), nullptr);
    EXPECT_FALSE(::GetWindowLongPtrW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(::GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    wchar_t form_class[64] = {};
    wchar_t application_class[64] = {};
    ::GetClassNameW(form, form_class, 64);
    ::GetClassNameW(application, application_class, 64);
    EXPECT_STRNE(form_class, application_class);
}

TEST_F(Win32BackendTest, MinimisingTheFormMinimisesTheApplicationAndRestoringThatBringsTheFormBack)
{
    HWND form = show();
    HWND application = ::GetWindow(form, GW_OWNER);
    ::SendMessageW(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(Testing::PumpUntil(backend, [&] { return ::IsIconic(application) && !::IsWindowVisible(form); },
                                   kWatchdog));
    EXPECT_FALSE(::IsIconic(form));

    ::SendMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(Testing::PumpUntil(
        backend, [&] { return !::IsIconic(application) && ::IsWindowVisible(form) && ::GetActiveWindow() == form; },
        kWatchdog));
}

// What the taskbar's Close sends.
TEST_F(Win32BackendTest, ClosingTheApplicationWindowClosesTheForm)
{
    HWND form = show();
    HWND application = ::GetWindow(form, GW_OWNER);
    ::PostMessageW(application, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Testing::PumpUntil(backend, [&] { return client.closes == 1; }, kWatchdog));
    EXPECT_TRUE(::IsWindow(application));
}

// Started before any form is read, the application's window owns a box
// raised meanwhile (the timer refusing while the form is read, a failing
// FormCreate), and the form made afterwards.
TEST_F(Win32BackendTest, TheApplicationStartedBeforeAnyFormOwnsTheBoxesAndThenTheForm)
{
    backend.start_application("frameplayer", &icon);
    ASSERT_EQ(window_manager.iconic.size(), 1u);
    HWND application = window_manager.iconic.front();
    wchar_t text[64] = {};
    ::GetWindowTextW(application, text, 64);
    EXPECT_STREQ(text, L"frameplayer");
    EXPECT_TRUE(::IsWindowVisible(application));
    RECT rect{};
    ::GetWindowRect(application, &rect);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);
    EXPECT_NE(::SendMessageW(application, WM_GETICON, ICON_BIG, 0), 0);

    const BoxSeen seen = ShowAndCloseErrorBox(backend, application);
    EXPECT_EQ(seen.owner, application);
    // On the screen, though its owner is not.
    EXPECT_GE(seen.place.left, 0);
    EXPECT_GE(seen.place.top, 0);
    EXPECT_LE(seen.place.right, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(seen.place.bottom, ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(seen.text, L"Cannot open file C:\\효과2\\001.bmp.");

    HWND form = show();
    EXPECT_EQ(::GetWindow(form, GW_OWNER), application);
}

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// The bitmap shows one colour only, everywhere.
::testing::AssertionResult AllOf(const GivenBitmap& given, std::uint32_t pixel)
{
    for (std::size_t at = 0; at < given.pixels.size(); ++at)
        if (given.pixels[at] != pixel)
            return ::testing::AssertionFailure() << "pixel " << at << " is " << std::hex << given.pixels[at];
    return ::testing::AssertionSuccess();
}

struct ThumbnailCase {
    int max_width;
    int max_height;
    int width;
    int height;
};

// The form's client area is 423 × 293: fitted, its proportions kept.
const ThumbnailCase ThumbnailCases[] = {
    {200, 100, 144, 100},
    {100, 200, 100, 69},
    {846, 586, 846, 586},
};

class Win32ThumbnailTest : public Win32BackendTest, public testing::WithParamInterface<ThumbnailCase> {};

// Asked for a thumbnail (taskbar, Alt+Tab), the application's window gives
// the form's current picture fitted to the size asked.
TEST_P(Win32ThumbnailTest, TheThumbnailIsTheFormsPictureFittedToTheSizeAsked)
{
    const ThumbnailCase& asked = GetParam();
    HWND application = ::GetWindow(show(), GW_OWNER);
    EXPECT_EQ(window_manager.iconic, std::vector<HWND>{application});
    ::SendMessageW(application, WM_DWMSENDICONICTHUMBNAIL, 0, MAKELPARAM(asked.max_height, asked.max_width));
    ASSERT_EQ(window_manager.thumbnails.size(), 1u);
    const GivenBitmap& thumbnail = window_manager.thumbnails.back();
    EXPECT_EQ(thumbnail.window, application);
    EXPECT_EQ(thumbnail.width, asked.width);
    EXPECT_EQ(thumbnail.height, asked.height);
    EXPECT_TRUE(AllOf(thumbnail, kRed));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Win32ThumbnailTest, testing::ValuesIn(ThumbnailCases));

// Paints in a row (a tick's) tell the window manager once that its pictures
// are out of date; the pictures asked for then are the new ones.
TEST_F(Win32BackendTest, ANewPictureInvalidatesTheIconicBitmapsOnceAndIsWhatTheyShowNext)
{
    HWND application = ::GetWindow(show(), GW_OWNER);
    ASSERT_TRUE(Testing::PumpUntil(backend, [&] { return !window_manager.invalidations.empty(); }, kWatchdog));
    window_manager.invalidations.clear();
    client.color = 0xFF0000; // blue
    for (const Screen::Bounds& view : {Screen::Bounds{48, 152, 128, 80}, Screen::Bounds{0, 0, 423, 293}}) {
        window->invalidate(view);
        window->update();
    }
    // Posted after the paints, so dispatched after anything they posted.
    bool marker_seen = false;
    const Messaging::HWND marker = Messaging::AllocateHWnd([&](Messaging::TMessage&) { marker_seen = true; });
    const Core::ScopeGuard release([&] { Messaging::DeallocateHWnd(marker); });
    Messaging::PostMessage(marker, WM_USER, 0, 0);
    ASSERT_TRUE(Testing::PumpUntil(backend, [&] { return marker_seen; }, kWatchdog));
    EXPECT_EQ(window_manager.invalidations, std::vector<HWND>{application});

    ::SendMessageW(application, WM_DWMSENDICONICTHUMBNAIL, 0, MAKELPARAM(100, 200));
    ASSERT_EQ(window_manager.thumbnails.size(), 1u);
    EXPECT_TRUE(AllOf(window_manager.thumbnails.back(), kBlue));
}

// The live preview (Peek, Alt+Tab held) is the form's client area at its size
// and place on the screen; minimised, the last picture it showed.
TEST_F(Win32BackendTest, TheLivePreviewIsTheFormsClientAreaInPlaceAndOutlastsMinimising)
{
    HWND form = show();
    HWND application = ::GetWindow(form, GW_OWNER);
    for (bool minimised : {false, true}) {
        if (minimised) {
            ::SendMessageW(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(Testing::PumpUntil(backend, [&] { return ::IsIconic(application); }, kWatchdog));
        }
        window_manager.live_previews.clear();
        ::SendMessageW(application, WM_DWMSENDICONICLIVEPREVIEWBITMAP, 0, 0);
        ASSERT_EQ(window_manager.live_previews.size(), 1u) << "minimised: " << minimised;
        const GivenBitmap& preview = window_manager.live_previews.back();
        EXPECT_EQ(preview.window, application);
        EXPECT_EQ(preview.width, 423);
        EXPECT_EQ(preview.height, 293);
        EXPECT_TRUE(AllOf(preview, kRed)) << "minimised: " << minimised;
        POINT client{0, 0};
        ::ClientToScreen(form, &client);
        RECT own{};
        ::GetWindowRect(application, &own);
        EXPECT_EQ(preview.client.x, client.x - own.left);
        EXPECT_EQ(preview.client.y, client.y - own.top);
    }
}

}
