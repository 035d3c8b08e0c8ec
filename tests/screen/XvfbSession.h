#pragma once

#include "tests/screen/BackgroundProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ScreenTest {

// A private X server for one test program: started before the first test on
// a display number the server picks itself (so parallel test programs never
// collide), exported as DISPLAY, and stopped after the last test. Register it
// with ::testing::AddGlobalTestEnvironment. The root window is black.
class XvfbSession final : public ::testing::Environment {
public:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    XvfbSession(int width = kScreenWidth, int height = kScreenHeight);
    ~XvfbSession() override;

    void SetUp() override;
    void TearDown() override;

    const std::string& display() const { return m_display; }

private:
    int m_width;
    int m_height;
    std::unique_ptr<BackgroundProgram> m_server;
    std::string m_display;
};

}
