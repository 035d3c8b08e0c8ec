#pragma once

#include "tests/support/x11/BackgroundProgram.h"

#include <gtest/gtest.h>

#include <memory>

namespace ScreenTest {

// A real window manager, openbox with the settings it comes with, on the test
// program's private X server from before the first test to after the last.
// Register it with ::testing::AddGlobalTestEnvironment after the XvfbSession.
class WindowManagerSession final : public ::testing::Environment {
public:
    WindowManagerSession();
    ~WindowManagerSession() override;

    // Returns once the window manager manages new windows.
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<BackgroundProgram> m_window_manager;
};

}
