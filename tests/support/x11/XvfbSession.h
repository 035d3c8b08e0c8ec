#pragma once

#include "tests/support/x11/BackgroundProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ScreenTest {

// A private X server for one test program: started before the first test on
// a display number the server picks itself (so parallel test programs never
// collide), exported as DISPLAY, and stopped after the last test. Register it
// with ::testing::AddGlobalTestEnvironment. The root window is black. It
// shares memory with its clients unless told to stand for a server that
// cannot, such as a remote one.
class XvfbSession final : public ::testing::Environment {
public:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;
    enum class SharedMemory { Offered, Refused };

    XvfbSession(int width = kScreenWidth, int height = kScreenHeight, SharedMemory shared_memory = SharedMemory::Offered);
    ~XvfbSession() override;

    void SetUp() override;
    void TearDown() override;

    const std::string& display() const { return m_display; }

private:
    int m_width;
    int m_height;
    SharedMemory m_shared_memory;
    std::unique_ptr<BackgroundProgram> m_server;
    std::string m_display;
};

}
