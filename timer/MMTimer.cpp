#include "timer/MMTimer.h"

#include "platform/core/Abort.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/StreamErrors.h"
#include "platform/forms/Application.h"
#include "platform/forms/PublishedTable.h"
#include "platform/forms/reader/PropertyValue.h"
#include "platform/messaging/Window.h"
#include "timer/MMTimerExceptions.h"

namespace Timer {

std::atomic<bool> TickPending{false};

void TimerCallback(MmSystem::UINT, MmSystem::UINT, MmSystem::DWORD_PTR dwUser, MmSystem::DWORD_PTR,
                   MmSystem::DWORD_PTR)
{
    // Raised before the post, not after: posted first, the tick could be
    // dispatched by an idle UI thread before its flag is up, and dropped.
    TickPending.store(true);
    Messaging::PostMessage(Messaging::HWND(dwUser), WM_MMTIMER, 0, 0);
}

using namespace MmSystem;

TMMTimer::TMMTimer(Forms::TComponent* AOwner)
    : Forms::TComponent(AOwner)
{
    FWindowHandle = Messaging::AllocateHWnd([this](Messaging::TMessage& Msg) { WndProc(Msg); });
    if (!ComponentState().Contains(Forms::csDesigning) && FInterval != 0 && FEnabled) {
        try {
            FInterval = SetTimer(FInterval);
        } catch (...) {
            Messaging::DeallocateHWnd(FWindowHandle);
            throw;
        }
    }
}

TMMTimer::~TMMTimer()
{
    // The service refuses a stop only for an event or period that no longer
    // exists: nothing is left to release and nobody could act on a report, so
    // the refusal is dropped and the window still goes.
    try {
        SetEnabled(false);
    } catch (const Core::Exception&) {
    }
    Messaging::DeallocateHWnd(FWindowHandle);
}

UINT TMMTimer::SetTimer(UINT Value)
{
    if (Value == 0)
        return 0;
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR)
        throw EMMTimerInvalidID("<timeGetDevCaps> Error !!");
    if (Value < caps.wPeriodMin)
        Value = caps.wPeriodMin;
    if (Value > caps.wPeriodMax)
        Value = caps.wPeriodMax;
    MMRESULT begun = timeBeginPeriod(Value);
    if (begun == TIMERR_NOCANDO)
        throw EMMTimerNoCanDo("Specified timer event does not exist.");
    if (begun != TIMERR_NOERROR)
        throw EMMTimerInvalidID("<timeBeginPeriod> Error !!");
    FTimerID = timeSetEvent(Value, Value, TimerCallback, FWindowHandle, TIME_PERIODIC);
    if (FTimerID == 0) {
        timeEndPeriod(Value);
        throw EMMTimerInvalidID("<timeSetEvent> Error !!");
    }
    return Value;
}

void TMMTimer::ResetTimer(UINT Period)
{
    if (Period == 0 || FTimerID == 0)
        return;
    MMRESULT killed = timeKillEvent(FTimerID);
    if (killed == MMSYSERR_INVALPARAM) {
        timeEndPeriod(Period);
        throw EMMTimerInvalidParam("Specified timer event does not exist.");
    }
    if (killed == TIMERR_NOCANDO) {
        timeEndPeriod(Period);
        throw EMMTimerInvalidParam("Resolution specified in uPeriod is out of range.");
    }
    if (timeEndPeriod(Period) == TIMERR_NOCANDO)
        throw EMMTimerInvalidParam("Resolution specified in uPeriod is out of range.");
}

void TMMTimer::SetEnabled(bool Value)
{
    if (!ComponentState().Contains(Forms::csDesigning)) {
        if (Value && !FEnabled)
            FInterval = SetTimer(FInterval);
        else if (!Value && FEnabled)
            ResetTimer(FInterval);
    }
    FEnabled = Value;
}

void TMMTimer::SetInterval(UINT Value)
{
    if (ComponentState().Contains(Forms::csDesigning) || !FEnabled) {
        FInterval = Value;
        return;
    }
    if (Value == FInterval)
        return;
    ResetTimer(FInterval);
    FInterval = Value;
    FInterval = SetTimer(FInterval);
}

void TMMTimer::WndProc(Messaging::TMessage& Msg)
{
    if (Msg.Msg != WM_MMTIMER) {
        Msg.Result = Messaging::DefWindowProc(FWindowHandle, Msg.Msg, Msg.WParam, Msg.LParam);
        return;
    }
    if (!FOnTimer || !TickPending.load() || FInOnTimer)
        return;
    FInOnTimer = true;
    // Lowered however this is left, a report that raises included.
    Core::ScopeGuard leaving([this] { FInOnTimer = false; });
    try {
        FOnTimer(this);
        TickPending.store(false);
    } catch (const Core::EAbort&) {
        // A handler that ended early in silence has not failed: ticks queued
        // behind it collapse as behind one that returned.
        TickPending.store(false);
    } catch (...) {
        // The flag stays raised: the next tick runs the handler again.
        Forms::Application->HandleException(this);
    }
}

bool TMMTimer::SetStoredProperty(const std::string& name, const Forms::PropertyValue& value,
                                 const Forms::PublishedTable& methods)
{
    if (name == "Enabled") {
        SetEnabled(value.AsBoolean());
    } else if (name == "Interval") {
        int interval = value.AsInteger();
        if (interval < 0)
            throw Core::EReadError("Invalid property value");
        SetInterval(UINT(interval));
    } else if (name == "OnTimer") {
        SetOnTimer(methods.Method(value.AsIdentifier()));
    } else {
        return Forms::TComponent::SetStoredProperty(name, value, methods);
    }
    return true;
}

}
