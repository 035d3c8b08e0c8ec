#include "tests/app/PlayerFixture.h"

#include "app/WinMain.h"
#include "platform/messaging/Window.h"
#include "timer/MMTimer.h"

using Op = Testing::FakeTimerService::Op;

namespace {

// A refusal of the timer service while the program runs: when the button
// starts the timer, or when the program's exit stops it.
enum class When { AtPress, AtExit };

struct RunningRefusal {
    const char* name;
    When when;
    Op op;
    MmSystem::MMRESULT result;
    const char* text; // the box shown; nullptr: none
};

const RunningRefusal RunningRefusals[] = {
    { "press_caps", When::AtPress, Op::GetDevCaps, 1, "<timeGetDevCaps> Error !!" },
    { "press_begin_nocando", When::AtPress, Op::BeginPeriod, 97, "Specified timer event does not exist." },
    { "press_begin_other", When::AtPress, Op::BeginPeriod, 1, "<timeBeginPeriod> Error !!" },
    { "press_set", When::AtPress, Op::SetEvent, 0, "<timeSetEvent> Error !!" },
    // Nobody is left to tell at exit: the refusal is dropped.
    { "exit_kill_invalid", When::AtExit, Op::KillEvent, 11, nullptr },
    { "exit_kill_nocando", When::AtExit, Op::KillEvent, 97, nullptr },
    { "exit_end_nocando", When::AtExit, Op::EndPeriod, 97, nullptr },
};

class RefusedWhileRunning : public PlayerFixture, public testing::WithParamInterface<RunningRefusal> { };

}

// The whole program: started, the button pressed and the window closed, all
// through its message loop; then its exit destroys the form. The refusal is
// reported once, and the program still closes and exits cleanly (the
// address-sanitizer build checks for leaks at the end).
TEST_P(RefusedWhileRunning, IsReportedAndTheProgramStillClosesAndExits)
{
    const RunningRefusal& refusal = GetParam();
    Messaging::HWND user = Messaging::AllocateHWnd([&](Messaging::TMessage& msg) {
        if (msg.Msg == Messaging::WM_USER) {
            if (refusal.when == When::AtPress)
                service.script(refusal.op, refusal.result);
            Press();
        } else {
            Form1->Close();
        }
    });
    Messaging::PostMessage(user, Messaging::WM_USER, 0, 0);
    Messaging::PostMessage(user, Messaging::WM_USER + 1, 0, 0);
    EXPECT_EQ(WinMain(), 0);
    Messaging::DeallocateHWnd(user);

    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form1->GetFrameNumber(), 1);
    const bool refusedAtPress = refusal.when == When::AtPress;
    EXPECT_EQ(Form1->MMTimer1->Enabled(), !refusedAtPress);
    EXPECT_EQ(service.live_events().size(), refusedAtPress ? 0u : 1u);
    if (refusedAtPress) {
        EXPECT_TRUE(service.begun_periods().empty());
    }

    if (refusal.when == When::AtExit)
        service.script(refusal.op, refusal.result);
    app->DestroyComponents();
    Form1 = nullptr;
    EXPECT_TRUE(app.screen().windows().empty());
    if (refusal.text) {
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, refusal.text);
    } else {
        EXPECT_TRUE(Boxes().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRefusal, RefusedWhileRunning, testing::ValuesIn(RunningRefusals),
    [](const auto& info) { return std::string(info.param.name); });
