/*
 * Starts an Xvfb process, learns its display number through a pipe and exports it as DISPLAY for
 * this process and the programs it starts later. SetUp must therefore finish before anything opens
 * the display. The server picks the number itself, and kStartLimit bounds the wait for it.
 */
#include "tests/support/x11/XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace ScreenTest {

namespace {

constexpr std::chrono::milliseconds kStartLimit(30000);

std::unique_ptr<BackgroundProgram> StartServer(int display_fd, int width, int height,
                                               XvfbSession::SharedMemory shared_memory)
{
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // With -noreset the server keeps its state when its last client disconnects, which can happen
    // as tests open and close connections.
    std::vector<std::string> argv{
        "Xvfb", "-displayfd", std::to_string(display_fd), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
        "-br"};
    if (shared_memory == XvfbSession::SharedMemory::Refused)
        argv.insert(argv.end(), {"-extension", "MIT-SHM"});
    return std::make_unique<BackgroundProgram>(argv);
}

// The server writes its display number once it accepts connections.
std::string ReadDisplayNumber(int fd)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kStartLimit;
    std::string number;
    // Takes one byte at a time up to the newline: 99 and a line end give "99", which SetUp turns
    // into ":99". The end of the pipe or the deadline gives an empty string.
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) == 0)
            return {};
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            return {};
        if (got == 1)
            number += c;
    }
    number.pop_back();
    return number;
}

}

XvfbSession::XvfbSession(int width, int height, SharedMemory shared_memory)
    : m_width(width)
    , m_height(height)
    , m_shared_memory(shared_memory)
{
}
XvfbSession::~XvfbSession() = default;

void XvfbSession::SetUp()
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Only the write end goes to the server.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    m_server = StartServer(fds[1], m_width, m_height, m_shared_memory);
    // With this copy open, a server that died before writing would not show as end of file, and
    // the read would wait out the limit.
    close(fds[1]);
    const std::string number = m_server->started() ? ReadDisplayNumber(fds[0]) : std::string();
    // Closed before the assertions, since a failing ASSERT returns from SetUp at once.
    close(fds[0]);
    ASSERT_TRUE(m_server->started()) << "cannot start Xvfb";
    ASSERT_FALSE(number.empty()) << "Xvfb did not report a display";
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
}

void XvfbSession::TearDown()
{
    m_server.reset();
}

}
