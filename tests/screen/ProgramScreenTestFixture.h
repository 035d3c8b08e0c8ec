#pragma once

#include "tests/screen/FakeWindowManager.h"
#include "tests/screen/ScreenGrab.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ScreenTest {

// Where the stored form puts the main window's client area on the screen.
inline constexpr WindowGeometry kClientArea{255, 114, 423, 293};

// The built program (FRAMEPLAYER_PATH, run through FRAMEPLAYER_LAUNCHER
// unless that is empty), copied into a temporary folder of the test's own so
// that its frame folder beside it holds only the frames the test writes, and
// run on the private X server as a user would run it. Every wait is a
// bounded poll; a wait that runs out fails the test and leaves a picture of
// the screen in the build folder.
class ProgramScreenTestFixture : public ::testing::Test {
protected:
    // Generous: the machine may be busy with other builds and tests.
    static constexpr std::chrono::seconds kWaitLimit{30};

    void SetUp() override;
    // Kills a copy that is still running and removes the folder.
    void TearDown() override;

    // Copies the program into the folder as `name` and starts it; returns
    // its main window once that is visible, or 0 after a failure.
    WindowId start(const std::string& name);
    // The program's exit code once it has ended by itself; -1 when it ended
    // by a signal or was still running when the wait ran out.
    int wait_for_exit();

    // Puts the file in place in one step, so the program never reads half of it.
    void write_frame_file(int number, const std::vector<std::uint8_t>& bytes) const;

    // Grabs the client area until `mismatch` finds nothing wrong with it (an
    // empty string); otherwise fails naming `what` and the last mismatch.
    bool wait_for_client(const std::string& what, const std::function<std::string(const RgbImage&)>& mismatch);
    // Polls `done` until it holds; otherwise fails naming `what`.
    bool wait_until(const std::string& what, const std::function<bool()>& done);
    RgbImage grab_client() const;
    // Saves the whole screen for a look at a failure; returns where.
    std::string save_screen(const std::string& label) const;

    std::unique_ptr<ScreenGrab> screen;
    std::unique_ptr<FakeWindowManager> window_manager;
    std::filesystem::path folder;

private:
    pid_t m_pid = -1;
};

}
