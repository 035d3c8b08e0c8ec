/*
 * Starts a private Xvfb, reads the display number it picked from a pipe and exports it as DISPLAY,
 * so X clients started later connect to it. TearDown and the destructor both go through stop(),
 * which ends the server and reaps it. A positive m_pid marks a server that still has to be
 * stopped.
 */
#include "tests/screen/XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace ScreenTest {

namespace {

constexpr std::chrono::milliseconds kStartLimit(30000);
constexpr int kStopTurns = 500; // of 10 ms each before the server is killed

// Returns the server's process id, or -1 if it could not be spawned. The descriptor is passed by
// number, so it must stay open across the exec.
pid_t StartServer(int display_fd)
{
    const std::string fd = std::to_string(display_fd);
    const std::string screen = std::to_string(XvfbSession::kScreenWidth) + "x" +
                               std::to_string(XvfbSession::kScreenHeight) + "x24";
    std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset", "-br"};
    // These pointers lead into the strings of argv, which must stay unchanged until the spawn; the
    // list ends with a null as exec requires.
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    // The server's chatter about fonts and keymaps would bury the test output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The server writes its display number once it accepts connections.
std::string ReadDisplayNumber(int fd)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole number, so each byte read shortens the wait left for the next.
    const auto deadline = Clock::now() + kStartLimit;
    std::string number;
    while (number.empty() || number.back() != '\n') {
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) == 0)
            return {};
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        // End of file means the server closed its end without finishing the line.
        if (got == 0 || (got < 0 && errno != EINTR))
            return {};
        if (got == 1)
            number += c;
    }
    // Drops the newline: "99\n" becomes "99", and DISPLAY becomes ":99".
    number.pop_back();
    return number;
}

}

XvfbSession::~XvfbSession()
{
    stop();
}

void XvfbSession::SetUp()
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Only the write end goes to the server.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    m_pid = StartServer(fds[1]);
    // With this copy left open, the read end would never see end of file if the server died, and
    // the wait would run its full limit.
    close(fds[1]);
    const std::string number = m_pid > 0 ? ReadDisplayNumber(fds[0]) : std::string();
    close(fds[0]);
    // Checked after both ends are closed, because a failed assertion returns from here at once.
    ASSERT_GT(m_pid, 0) << "cannot start Xvfb";
    ASSERT_FALSE(number.empty()) << "Xvfb did not report a display";
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
}

void XvfbSession::TearDown()
{
    stop();
}

void XvfbSession::stop()
{
    // Makes a second call harmless, as when the destructor follows TearDown.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    int turns = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        // Equality sends SIGKILL just once, after about 5 s (500 turns of 10 ms); the loop then
        // goes on until the process is reaped.
        if (++turns == kStopTurns)
            kill(m_pid, SIGKILL);
        usleep(10000);
    }
    m_pid = -1;
}

}
