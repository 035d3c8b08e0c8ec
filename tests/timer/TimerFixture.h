#pragma once

#include "platform/forms/Application.h"
#include "platform/screen/headless/HeadlessBackend.h"
#include "tests/support/FakeTimerService.h"
#include "tests/support/HeadlessApplication.h"
#include "tests/support/PumpUntil.h"
#include "timer/MMTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A fake timer service, a headless application to report errors, and the
// shared tick flag lowered, for each test.
class TimerFixture : public testing::Test {
protected:
    // Runs the loop until no message is left (each turn may post more).
    void Pump() { Forms::Application->ProcessMessages(); }
    std::vector<std::string> TakeCalls()
    {
        auto calls = service.calls;
        service.clear_calls();
        return calls;
    }
    const std::vector<Screen::HeadlessBackend::ErrorBox>& Boxes() { return app.screen().error_boxes(); }

    Testing::FakeTimerService service;
    Testing::HeadlessApplication app;
};
