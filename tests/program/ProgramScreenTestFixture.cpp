/*
 * Runs a copy of the built program on an X server, drives it with synthetic keys and clicks, and
 * judges it by the pixels of its window. SetUp opens the screen and makes the frame folder; a test
 * then writes frames and calls start or start_shown, which record the process and window that
 * later grabs, clicks and waits rely on. A wait that runs out records a failure with a saved
 * picture and lets the test go on, so callers check what it returns. TearDown kills a copy still
 * running and lets go of a held frame.
 */
#include "tests/program/ProgramScreenTestFixture.h"

#include "app/EffectFiles.h"
#include "tests/program/PlayerPictures.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/x11/RunProgram.h"
#include "tests/support/x11/Spawn.h"
#include "tests/support/x11/Xdo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ScreenTest {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollPause{20};

// The program itself, or through the launcher named at build time (Wine for
// the Windows program), found on PATH.
pid_t StartProgram(const fs::path& program)
{
    const std::string launcher = FRAMEPLAYER_LAUNCHER;
    std::vector<std::string> argv;
    if (!launcher.empty())
        argv.push_back(launcher);
    argv.push_back(program.string());
    const pid_t pid = Spawn(argv);
    // A negative id must not get into m_pid's later use: kill and waitpid read negative ids as
    // process groups.
    if (pid < 0)
        throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

// The exit status once the process has ended, or nothing while it runs.
std::optional<int> Reap(pid_t pid)
{
    int status = 0;
    // WNOHANG returns 0 at once while the child runs, so a polling caller is not blocked.
    pid_t done = waitpid(pid, &status, WNOHANG);
    while (done < 0 && errno == EINTR)
        done = waitpid(pid, &status, WNOHANG);
    if (done != pid)
        return std::nullopt;
    // The process is now collected and its id may be reused, so callers set m_pid to -1 after a
    // result. Exit code 3 gives 3; death by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}

void ProgramScreenTestFixture::SetUp()
{
    // Both objects must exist before the wait below: screen_empty asks the window manager, and a
    // wait that runs out saves a picture through the screen.
    screen = std::make_unique<ScreenGrab>();
    window_manager = std::make_unique<FakeWindowManager>();
    fs::create_directory(folder.path() / EffectFolder);
    // A program killed by the test before may still have its window up
    // until the server has noticed it is gone.
    ASSERT_TRUE(wait_until("an empty screen", [&] { return screen_empty(); }));
}

// Virtual because a server with a real window manager also shows that manager's own windows;
// ProgramWindowManagerTest overrides it to count only managed ones.
bool ProgramScreenTestFixture::screen_empty() const
{
    return window_manager->visible_windows().empty();
}

void ProgramScreenTestFixture::TearDown()
{
    stop();
    if (m_held_frame >= 0)
        ::close(m_held_frame);
}

void ProgramScreenTestFixture::stop()
{
    // The guard matters: kill with -1 would signal every process the user may signal. A second
    // call finds -1 here and kills nothing.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        int status = 0;
        // SIGKILL cannot be caught, so this blocking wait ends. It also collects the process,
        // leaving no zombie; a signal that interrupts it only repeats it.
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    m_window = 0;
}

WindowId ProgramScreenTestFixture::start(const std::string& name)
{
    const fs::path program = folder.path() / name;
    // copy_file throws when the target exists, so one test can start each name only once.
    fs::copy_file(FRAMEPLAYER_PATH, program);
    fs::permissions(program, fs::perms::owner_all);
    m_pid = StartProgram(program);
    WindowId window = 0;
    bool ended = false;
    // The result can be ignored: after a timeout the failure is recorded and window is still 0.
    wait_until("the main window", [&] {
        const auto found = Xdo::SearchName("^Form1$");
        window = found.empty() ? 0 : found.front();
        // Reap is asked only while no window is found. A program that dies early ends the poll at
        // once instead of using up the whole limit.
        ended = window == 0 && Reap(m_pid).has_value();
        return window != 0 || ended;
    });
    if (ended) {
        // Reap has already collected the process, so stop must not signal this id.
        m_pid = -1;
        ADD_FAILURE() << "the program ended before it showed its window";
    }
    m_window = window;
    return window;
}

WindowId ProgramScreenTestFixture::start_shown(const std::vector<int>& frames)
{
    // The frames are in place before the program starts. A picture that never comes is recorded as
    // a failure, but the window is still returned.
    for (int number : frames)
        write_frame_file(number, FrameFile(number));
    const WindowId window = start(kProgramName);
    if (window != 0)
        wait_for_client("the picture before the first press",
                        [this](const RgbImage& client) { return StartMismatch(client, kFormColour, scale); });
    return window;
}

int ProgramScreenTestFixture::wait_for_exit()
{
    std::optional<int> code;
    // On a timeout m_pid is left set, so TearDown still kills the program.
    if (!wait_until("the program's exit", [&] { return (code = Reap(m_pid)).has_value(); }))
        return -1;
    m_pid = -1;
    return *code;
}

fs::path ProgramScreenTestFixture::frame_path(int number) const
{
    return folder.path() / EffectFolder / FrameFileName(number);
}

void ProgramScreenTestFixture::write_frame_file(int number, const std::vector<std::uint8_t>& bytes) const
{
    // Lies in the same folder as the frames, so the rename below stays within one file system and
    // swaps the file in whole. The inner block closes the stream first, which flushes the last
    // bytes.
    const fs::path incoming = folder.path() / EffectFolder / "incoming";
    {
        std::ofstream out(incoming, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + incoming.string());
    }
    // Replaces a frame already there, which lets a test turn a refused frame into a good one and
    // back.
    fs::rename(incoming, frame_path(number));
}

bool ProgramScreenTestFixture::wait_until(const std::string& what, const std::function<bool()>& done)
{
    if (Testing::WaitUntil(done, kWaitLimit, kPollPause))
        return true;
    ADD_FAILURE() << "waited in vain for " << what << "; the screen is in " << save_screen(what);
    return false;
}

void ProgramScreenTestFixture::press_key(WindowId window, const std::string& keysym) const
{
    window_manager->activate(window);
    Xdo::Key(keysym);
}

WindowId ProgramScreenTestFixture::error_box_for_held_frame()
{
    // Must come before the open: a later write of frame 1 would rename a new file into place and
    // leave the descriptor on the old one.
    write_frame_file(1, FrameFile(1));
    // A frame another program holds open for writing cannot be opened.
    m_held_frame = ::open(frame_path(1).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_held_frame < 0) {
        ADD_FAILURE() << "cannot hold " << frame_path(1) << " open";
        return 0;
    }
    // Called without frame numbers, since passing 1 would replace the held file with one nobody
    // holds.
    const WindowId window = start_shown();
    if (window == 0)
        return 0;
    press_key(window, "Return");
    return wait_for_error_box();
}

void ProgramScreenTestFixture::play_through_error_boxes(WindowId window, int rounds,
                                                         const std::function<bool(WindowId)>& activate)
{
    if (!activate(window))
        return;
    Xdo::Key("Return");
    for (int round = 1; round <= rounds; ++round) {
        // Adds the round to every failure recorded inside the loop body, including those from the
        // waits.
        SCOPED_TRACE("round " + std::to_string(round) + " of " + std::to_string(rounds));
        const WindowId box = wait_for_error_box();
        if (box == 0 || !activate(box))
            return;
        // Frame 2 has to be good before Enter closes the box, because the player goes on to it
        // next.
        write_frame_file(2, FrameFile(2));
        Xdo::Key("Return");
        if (!wait_until("the box gone", [] { return Xdo::SearchName(kTitlePattern).empty(); }) ||
            !wait_for_client("frame 2 after the box", [](const RgbImage& shown) { return FrameMismatch(shown, 2); }))
            return;
        // Spoiled again only after frame 2 has been seen; any earlier and the player might read
        // the bad bytes instead. The next press then shows frame 1 and fails on frame 2, so a box
        // is open when the round ends, also after the last one.
        write_frame_file(2, kNotABitmap);
        if (!activate(window))
            return;
        Xdo::Key("Return");
        // Only a press of the button plays frame 1 and brings the box again.
        if (!wait_until("the box again after the press", [] { return !Xdo::SearchName(kTitlePattern).empty(); }))
            return;
    }
}

WindowId ProgramScreenTestFixture::wait_for_error_box()
{
    WindowId box = 0;
    wait_until("the error box", [&] {
        const auto found = Xdo::SearchName(kTitlePattern);
        box = found.empty() ? 0 : found.front();
        return box != 0;
    });
    return box;
}

bool ProgramScreenTestFixture::wait_for_client(const std::string& what,
                                               const std::function<std::string(const RgbImage&)>& mismatch)
{
    std::string last;
    // Each look grabs the client area afresh, so moves and resizes are followed. The grab uses
    // m_window, so this judges only the window that start recorded, and last keeps the newest
    // complaint for the message.
    if (Testing::WaitUntil([&] { return (last = mismatch(grab_client())).empty(); }, kWaitLimit, kPollPause))
        return true;
    ADD_FAILURE() << "the window never showed " << what << ": " << last << "; the screen is in "
                  << save_screen(what);
    return false;
}

void ProgramScreenTestFixture::set_screen_dpi(int dpi)
{
    const std::string launcher = FRAMEPLAYER_LAUNCHER;
    ProgramResult result;
    if (launcher.empty()) {
        const fs::path resources = folder.path() / "resources";
        // The temporary stream closes at the end of this statement, so xrdb reads a complete file.
        std::ofstream(resources) << "Xft.dpi:\t" << dpi << "\n";
        result = RunProgram({"xrdb", "-nocpp", "-load", resources.string()});
    } else {
        result = RunProgram({launcher, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                             "REG_DWORD", "/d", std::to_string(dpi), "/f"},
                            kWaitLimit);
        // The next program starts a session of its own, on this test's
        // screen: Wine's desktop keeps the size of the screen its session
        // began on, which a test before may have had smaller. (Ends with 1
        // when no session is running.)
        RunProgram({"wineserver", "-k"});
    }
    // A failed assertion returns from here, leaving scale as it was.
    ASSERT_EQ(result.exit_code, 0) << "cannot set the screen to " << dpi << " dpi: " << result.output;
    scale = {dpi};
}

void ProgramScreenTestFixture::click_button() const
{
    const WindowGeometry client = client_area();
    const Area button = scale.area(kButton);
    // The button's area is relative to the client area, so the window's corner is added. With a
    // corner at 255, a button at 10 and a width of 75, x is 255 + 10 + 37 = 302.
    Xdo::Click(client.left + button.left + button.width / 2, client.top + button.top + button.height / 2);
}

std::vector<int> ProgramScreenTestFixture::watch_frames(int last, const std::function<void()>& act)
{
    // Taken before act, so the starting frame is on record even if the change comes at once.
    std::vector<int> seen{ShownFrame(grab_client(), scale)};
    act();
    const auto deadline = Clock::now() + kWaitLimit;
    while (Clock::now() < deadline) {
        const int shown = ShownFrame(grab_client(), scale);
        if (seen.back() != shown)
            seen.push_back(shown);
        // Needs a change first: waiting for frame 2 while 2 is already shown must not return {2},
        // but go on through 1 to {2, 1, 2}.
        if (shown == last && seen.size() > 1)
            return seen;
        std::this_thread::sleep_for(kFramePollPause);
    }
    ADD_FAILURE() << "the views never came to frame " << last << "; they showed " << ::testing::PrintToString(seen)
                  << "; the screen is in " << save_screen("frames");
    return seen;
}

std::vector<int> ProgramScreenTestFixture::frames_over_several_ticks()
{
    std::vector<int> seen;
    // Runs for the full time and expects no particular frame: a player at rest gives a single
    // entry.
    const auto end = Clock::now() + kSeveralTicks;
    while (Clock::now() < end) {
        const int shown = ShownFrame(grab_client(), scale);
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
        std::this_thread::sleep_for(kFramePollPause);
    }
    return seen;
}

WindowGeometry ProgramScreenTestFixture::client_area() const
{
    return window_manager->geometry(m_window);
}

void ProgramScreenTestFixture::grow_and_wait_for_the_form(WindowId window)
{
    const int width = kFormPlace.width + 97;
    const int height = kFormPlace.height + 61;
    Xdo::Resize(window, width, height);
    wait_for_client("the grown form", [&](const RgbImage& client) -> std::string {
        // The size is checked first, since a picture still at the old size could match the form.
        // The target is 423 + 97 = 520 by 293 + 61 = 354.
        if (client.width != width || client.height != height)
            return "a client area of " + std::to_string(client.width) + " x " + std::to_string(client.height);
        return StartMismatch(client, kFormColour, scale);
    });
}

std::optional<SystemPlace> ProgramScreenTestFixture::system_place(WindowId window) const
{
    if (!kUnderWine) {
        const WindowGeometry client = window_manager->geometry(window);
        return SystemPlace{client.left, client.top, client.left, client.top};
    }
    const ProgramResult result = RunProgram({"wine", WINDOWS_WINDOW_PLACE, Xdo::WindowName(window)}, kWaitLimit);
    SystemPlace place;
    std::istringstream words(result.output);
    // The helper's output must hold four integers: the outer corner, then the client corner. A
    // failed run or fewer numbers gives nothing.
    if (result.exit_code != 0 || !(words >> place.left >> place.top >> place.client_left >> place.client_top))
        return std::nullopt;
    return place;
}

RgbImage ProgramScreenTestFixture::grab_client() const
{
    const WindowGeometry client = client_area();
    return screen->grab(client.left, client.top, client.width, client.height);
}

std::string ProgramScreenTestFixture::save_screen(const std::string& label) const
{
    // Null outside a running test, so this may be called only while one runs.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + label;
    // A slash, as in the names of parameterised tests, would otherwise point into another
    // directory. "the program's exit" becomes "the_program_s_exit".
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == ' ' || c == '\''; }, '_');
    const std::string path = std::string(SCREEN_TEST_OUTPUT_DIR) + "/" + name + ".png";
    try {
        SavePng(screen->whole(), path);
    } catch (const std::exception& error) {
        // Callers are composing a failure message, so an error here becomes part of that text
        // instead of replacing it with an exception.
        return std::string("no picture (") + error.what() + ")";
    }
    return path;
}

}
