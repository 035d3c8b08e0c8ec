#pragma once

#include "platform/forms/Application.h"

namespace Screen {
class HeadlessBackend;
}

namespace Testing {

// An application of its own on the headless screen, the process-wide tick
// flag lowered before and after, so that no run sees another's tick.
class HeadlessApplication {
public:
    HeadlessApplication();
    ~HeadlessApplication();
    HeadlessApplication(const HeadlessApplication&) = delete;
    HeadlessApplication& operator=(const HeadlessApplication&) = delete;

    Forms::TApplication* operator->() { return m_app.operator->(); }
    Screen::HeadlessBackend& screen() { return *m_screen; }

private:
    Forms::ScopedApplication m_app;
    Screen::HeadlessBackend* m_screen = nullptr;
};

}
