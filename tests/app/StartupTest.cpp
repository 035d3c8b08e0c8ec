/*
 * Checks the program from the creation of its form to its end: the timer calls made while the form
 * is read, the first picture on screen, the error box when the timer service refuses, and the
 * cleanup. The fake service logs its calls as text, and taking the log also empties it, so each
 * comparison covers the calls since the last take. Tests either create the form themselves or let
 * WinMain do it, never both.
 */
#include "tests/app/PlayerFixture.h"

#include "app/WinMain.h"
#include "platform/forms/Button.h"
#include "platform/forms/Image.h"
#include "platform/forms/Picture.h"
#include "platform/messaging/Window.h"
#include "timer/MMTimer.h"

#include <set>

using Op = Testing::FakeTimerService::Op;
using Calls = std::vector<std::string>;
using namespace Graphics;

namespace {

// Leaves the form uncreated, so that a test can script the service first or hand the whole start
// to WinMain.
class Startup : public PlayerFixture { };

// Every pixel of a bitmap, or of a window region, as a set of colours.
std::set<TColor> Colours(const TBitmap& bitmap, int left, int top, int width, int height)
{
    std::set<TColor> colours;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            colours.insert(bitmap.Pixel(x, y));
    return colours;
}

}

TEST_F(Startup, TheTimerStartsAndStopsWhileReadAndNothingRunsUntilThePress)
{
    CreateMainForm();
    // Reading the form starts the timer at 1000 ms and stops it again, before the interval becomes
    // 200. The period that was begun is ended with the same value.
    EXPECT_EQ(TakeCalls(), (Calls { "caps", "begin 1000", "set 1000 1000", "kill 1", "end 1000" }));
    EXPECT_FALSE(Form1->MMTimer1->Enabled());
    EXPECT_EQ(Form1->MMTimer1->Interval(), 200u);
    EXPECT_EQ(Form1->GetFrameNumber(), 0);
    Form1->Show();
    Pump();
    EXPECT_TRUE(TakeCalls().empty());

    Press();
    Press();
    // Two presses yield one start: the second finds the timer running and sets no further event.
    EXPECT_EQ(TakeCalls(), (Calls { "caps", "begin 200", "set 200 200" }));
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    EXPECT_EQ(service.live_events().size(), 1u);
}

TEST_F(Startup, TheWindowShowsTheBackgroundAndTwoBlackFrameViews)
{
    CreateMainForm();
    Form1->Show();
    auto& params = Window().params();
    EXPECT_EQ(params.caption, "Form1");
    EXPECT_EQ(params.title, "Frameplayer");
    EXPECT_EQ((std::vector<int> { params.client.left, params.client.top, params.client.width, params.client.height }),
        (std::vector<int> { 255, 114, 423, 293 }));
    EXPECT_NE(params.icon, nullptr);
    EXPECT_TRUE(Form1->DoubleBuffered());
    // The button's own stored font reaches the window system.
    const Screen::FontParams* font = Window().button_font("Button1");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "MS Sans Serif");
    EXPECT_EQ(font->height, -11);

    for (auto* image : { Form1->Image1, Form1->Image3 }) {
        const TBitmap& bitmap = *image->Picture()->Bitmap();
        EXPECT_EQ(bitmap.Width(), 128);
        EXPECT_EQ(bitmap.Height(), 80);
        EXPECT_EQ(Colours(bitmap, 0, 0, 128, 80), std::set<TColor> { clBlack }) << image->Name();
        EXPECT_EQ(Colours(Window().screen(), image->Left(), image->Top(), 128, 80), std::set<TColor> { clBlack });
    }
    // The background view begins at (200, 8) and has two colours, which tells it apart from the
    // all-black frame views.
    EXPECT_EQ(Colours(Window().screen(), 200, 8, 128, 80), (std::set<TColor> { clBlack, clYellow }));
    // The form's colour all around the views.
    EXPECT_EQ(Window().screen().Pixel(47, 8), ColorToRGB(clBtnFace));
    // The view spans columns 48 to 175 and rows 8 to 87, so 47 and 176 are the columns just
    // outside it.
    EXPECT_EQ(Window().screen().Pixel(176, 87), ColorToRGB(clBtnFace));
}

TEST_F(Startup, WinMainRunsUntilTheMainFormIsClosedAndReturnsZero)
{
    // The close arrives through the loop, as the window system's would.
    Messaging::HWND closer = Messaging::AllocateHWnd([](Messaging::TMessage&) { Form1->Close(); });
    Messaging::PostMessage(closer, Messaging::WM_USER, 0, 0);
    EXPECT_EQ(WinMain(), 0);
    Messaging::DeallocateHWnd(closer);
    EXPECT_TRUE(Window().visible());
    EXPECT_TRUE(Boxes().empty());
}

// One refusal by the timer service: the call that fails, the value it returns and the text the
// user then sees. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct StartupRefusal {
    const char* name;
    Op op;
    MmSystem::MMRESULT result;
    const char* text;
};

class StartupRefused : public PlayerFixture, public testing::WithParamInterface<StartupRefusal> { };

TEST_P(StartupRefused, OneErrorBoxNoMainWindowAndZeroReturned)
{
    // Scripted before WinMain, because the refused call happens while the form is being created.
    service.script(GetParam().op, GetParam().result);
    EXPECT_EQ(WinMain(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "Frameplayer");
    EXPECT_EQ(Boxes()[0].text, GetParam().text);
    EXPECT_TRUE(app.screen().windows().empty());
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(service.live_events().empty());
}

// The cases follow the order of the calls at startup. Setting an event signals failure with 0, the
// other calls with a nonzero code. The last two fail while the timer is being stopped, so their
// text names the property being read.
INSTANTIATE_TEST_SUITE_P(EveryRefusal, StartupRefused,
    testing::Values(StartupRefusal { "caps", Op::GetDevCaps, 1, "<timeGetDevCaps> Error !!" },
        StartupRefusal { "begin_nocando", Op::BeginPeriod, 97, "Specified timer event does not exist." },
        StartupRefusal { "begin_other", Op::BeginPeriod, 1, "<timeBeginPeriod> Error !!" },
        StartupRefusal { "set", Op::SetEvent, 0, "<timeSetEvent> Error !!" },
        StartupRefusal { "stop_kill", Op::KillEvent, 11,
            "Error reading MMTimer1.Enabled: Specified timer event does not exist." },
        StartupRefusal { "stop_end", Op::EndPeriod, 97,
            "Error reading MMTimer1.Enabled: Resolution specified in uPeriod is out of range." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, APressTheServiceRefusesIsReportedAndALaterPressTriesAgain)
{
    CreateMainForm();
    Form1->Show();
    TakeCalls();
    // Set only after the form exists, so the start and stop during creation succeed and the press
    // meets the refusal. It affects one call, which is why the second press works.
    service.script(Op::SetEvent, 0);
    Press();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "<timeSetEvent> Error !!");
    // The press resets the number even though the timer did not start.
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    EXPECT_FALSE(Form1->MMTimer1->Enabled());
    EXPECT_EQ(Form1->MMTimer1->Interval(), 200u);
    Press();
    EXPECT_TRUE(Form1->MMTimer1->Enabled());
    EXPECT_EQ(service.live_events().size(), 1u);
}

TEST_F(Startup, DestroyingTheFormStopsTheRunningTimer)
{
    CreateMainForm();
    Form1->Show();
    Press();
    TakeCalls();
    app->DestroyComponents();
    // The form is gone by now, and the global must not keep pointing at it.
    Form1 = nullptr;
    // Event 1 was the one started and killed during creation, so the press got event 2.
    EXPECT_EQ(TakeCalls(), (Calls { "kill 2", "end 200" }));
    EXPECT_TRUE(app.screen().windows().empty());
}
