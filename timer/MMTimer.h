#pragma once

#include "platform/forms/Component.h"
#include "platform/messaging/Window.h"
#include "platform/mmsystem/MmSystem.h"

#include <atomic>
#include <string_view>

namespace Timer {

inline constexpr Messaging::UINT WM_MMTIMER = Messaging::WM_USER + 100;

// Raised on the timer thread for every period, lowered on the UI thread after
// a handler has run: ticks that queue while it is raised collapse into one.
// The only datum two threads touch. It is one flag for the whole process, not
// one per timer, because the callback gets nothing but a window handle and
// must never reach a component (TMMTimer, below, says what that means for a
// second timer).
extern std::atomic<bool> TickPending;

// Called by the timer service on its own thread once per period, with the
// utility window's handle as the user word. Touches no component.
void TimerCallback(MmSystem::UINT uTimerID, MmSystem::UINT uMsg, MmSystem::DWORD_PTR dwUser,
                   MmSystem::DWORD_PTR dw1, MmSystem::DWORD_PTR dw2);

// A periodic OnTimer event on the UI thread, driven by the multimedia timer
// service. Each period the service's thread raises TickPending and posts a
// tick to this component's utility window; the UI thread's message loop then
// runs OnTimer, so ticks that pile up while it is busy collapse into one.
// Every refusal of the service becomes one of the EMMTimer exceptions.
//
// TickPending (above) is one flag for the whole process, not one
// per timer: a second running timer shares it, so one timer's handler can
// consume the other's tick, and the other then finds the flag lowered and
// drops its own. A program with two timers at different periods needs a flag
// per timer first.
class TMMTimer : public Forms::TComponent {
public:
    // At run time a new timer starts at once, with a period of 1000 ms.
    explicit TMMTimer(Forms::TComponent* AOwner);
    // Stops the timer, then destroys the utility window, even when the
    // service refuses the stop.
    ~TMMTimer() override;
    static std::string_view StaticClassName() { return "TMMTimer"; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    MmSystem::UINT Interval() const { return FInterval; }
    void SetInterval(MmSystem::UINT Value);
    const Forms::TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(Forms::TNotifyEvent Value) { FOnTimer = std::move(Value); }

    bool SetStoredProperty(const std::string& name, const Forms::PropertyValue& value,
                           const Forms::PublishedTable& methods) override;

private:
    // Starts the event and begins its resolution period; returns the period in
    // force (clamped to what the service supports), 0 when Value is 0.
    MmSystem::UINT SetTimer(MmSystem::UINT Value);
    // Stops the event and ends the resolution period `Period`.
    void ResetTimer(MmSystem::UINT Period);
    void WndProc(Messaging::TMessage& Msg);

    Messaging::HWND FWindowHandle = 0;
    MmSystem::UINT FInterval = 1000;
    bool FEnabled = true;
    MmSystem::UINT FTimerID = 0;
    Forms::TNotifyEvent FOnTimer;
    // OnTimer, or the report of its failure, is in progress: not entered again.
    bool FInOnTimer = false;
};

// Puts TMMTimer on the designer's palette page "System".
void Register();

}
