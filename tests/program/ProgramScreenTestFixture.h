#pragma once

#include "tests/program/PlayerPictures.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/x11/FakeWindowManager.h"
#include "tests/support/x11/ScreenGrab.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ScreenTest {

// Where the stored form puts the main window: its outer corner (the frame and
// title bar that the window's own system counts in the window included: none
// for the toolkit's window, the Windows ones under Wine, which leaves drawing
// them to a window manager) and its client area's size.
inline constexpr WindowGeometry kFormPlace{255, 114, 423, 293};

// A window's outer corner and its client area's, on the screen.
struct SystemPlace {
    int left = 0;
    int top = 0;
    int client_left = 0;
    int client_top = 0;
};

// The program is copied under a name that shows the title rule: no
// directory, nothing from the first "." on, the rest after the first letter
// in lower case.
inline const std::string kProgramName = "FramePlayer.test";
inline const std::string kTitle = "Frameplayer";
inline const std::string kTitlePattern = "^" + kTitle + "$";

// The Windows program, run under Wine: its window-manager hints and its error
// box are Wine's own, not ours.
inline const bool kUnderWine = std::string(FRAMEPLAYER_LAUNCHER) == "wine";

// Shorter than a bitmap's file header: "Stream read error".
inline const std::vector<std::uint8_t> kNotABitmap{'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'};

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
    // Longer than the timer's 200 ms period: several ticks pass.
    static constexpr std::chrono::milliseconds kSeveralTicks{1200};
    // Far below the period, so no frame goes unseen, but leaves the program
    // and the server the processor.
    static constexpr std::chrono::milliseconds kFramePollPause{5};

    // Waits for an empty screen first.
    void SetUp() override;
    // Kills a copy that is still running.
    void TearDown() override;

    // Copies the program into the folder as `name` and starts it; returns
    // its main window once that is visible, or 0 after a failure.
    WindowId start(const std::string& name);
    // Kills the copy started last, if it is still running.
    void stop();
    // The program's exit code once it has ended by itself; -1 when it ended
    // by a signal or was still running when the wait ran out.
    int wait_for_exit();

    // Writes the frames, starts the program and waits until its window shows
    // the picture before the first press; returns the window or 0.
    WindowId start_shown(const std::vector<int>& frames = {});

    // Where the program looks for frame n.
    std::filesystem::path frame_path(int number) const;
    // Puts the file in place in one step, so the program never reads half of it.
    void write_frame_file(int number, const std::vector<std::uint8_t>& bytes) const;

    // Sets the screen's pixels per inch for the programs started from now on,
    // as a desktop does it: Xft.dpi in the X server's resources for the
    // toolkit's program, LogPixels in Wine's registry for the Windows one.
    // The pictures the fixture waits for are then expected at that scale.
    void set_screen_dpi(int dpi);

    // A click in the middle of Button1.
    void click_button() const;
    // What the views show, one entry per change, from before `act` until
    // they show frame `last` after at least one change.
    std::vector<int> watch_frames(int last, const std::function<void()>& act);
    // Every frame the views show over several ticks.
    std::vector<int> frames_over_several_ticks();

    // Grabs the client area until `mismatch` finds nothing wrong with it (an
    // empty string); otherwise fails naming `what` and the last mismatch.
    bool wait_for_client(const std::string& what, const std::function<std::string(const RgbImage&)>& mismatch);
    // Polls `done` until it holds; otherwise fails naming `what`.
    bool wait_until(const std::string& what, const std::function<bool()>& done);
    // The error box, named by the title, once it is there; 0 (and a failure) when it does not come.
    WindowId wait_for_error_box();
    // Gives the window the focus (on a bare server no window manager does)
    // and presses the key.
    void press_key(WindowId window, const std::string& keysym) const;
    // Starts the program on frame 1, which the test holds open for writing
    // until it ends, and presses Return: the error box that refuses the
    // frame, or 0 (and a failure).
    WindowId error_box_for_held_frame();
    // Enter plays, frame 2 is refused in an error box; then rounds of: Enter
    // closes the box, frame 2 follows, and once `activate` has the main
    // window active again the next Enter presses the button, which brings the
    // box again. Each key goes where `activate` left the keyboard focus;
    // nothing hands it to a control. Expects frame 1 in place, frame 2
    // refused and the player at rest.
    void play_through_error_boxes(WindowId window, int rounds, const std::function<bool(WindowId)>& activate);
    // Resizes the window's client area to 97 x 61 pixels more, as the window
    // manager does for a drag of its corner, and waits until it shows the
    // picture before the first press at that size: the controls in place,
    // the form's colour in the new area.
    void grow_and_wait_for_the_form(WindowId window);
    // Where the main window's client area is on the screen now.
    WindowGeometry client_area() const;
    // Where the window's own system has the window (under Wine, as Windows
    // reports it to a program; the toolkit's window has no frame of its own,
    // so there both corners are the X window's). Nothing when it does not say.
    std::optional<SystemPlace> system_place(WindowId window) const;
    RgbImage grab_client() const;
    // Saves the whole screen for a look at a failure; returns where.
    std::string save_screen(const std::string& label) const;

    // No top-level window is on the screen.
    virtual bool screen_empty() const;

    // How the program's window is expected to show the form.
    ScreenScale scale;
    std::unique_ptr<ScreenGrab> screen;
    std::unique_ptr<FakeWindowManager> window_manager;
    Testing::TemporaryFolder folder { "program-screen" };

private:
    pid_t m_pid = -1;
    WindowId m_window = 0;
    int m_held_frame = -1;
};

}
