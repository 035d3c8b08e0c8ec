#include "tests/support/linux/OtherProcess.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace Testing {

namespace {

// Closes every descriptor but the standard ones and `a` and `b`: a pipe of
// another child still held open here would keep that one from seeing its
// finish, and the file under test must be held only as the body holds it.
void KeepOnly(int a, int b)
{
    const auto [low, high] = std::minmax(a, b);
    ::close_range(3, unsigned(low) - 1, 0);
    ::close_range(unsigned(low) + 1, unsigned(high) - 1, 0);
    ::close_range(unsigned(high) + 1, ~0U, 0);
}

}

void OtherProcess::Child::ready()
{
    [[maybe_unused]] auto written = ::write(m_ready, "r", 1);
}

bool OtherProcess::Child::told_to_finish(int timeoutMs)
{
    pollfd finish{m_finish, POLLIN, 0};
    // The test's end of the pipe closes when it finishes or dies: readable too.
    return ::poll(&finish, 1, timeoutMs) != 0;
}

OtherProcess::OtherProcess(const std::function<int(Child&)>& body)
{
    int ready[2], finish[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    if (::pipe2(finish, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        KeepOnly(ready[1], finish[0]);
        Child child;
        child.m_ready = ready[1];
        child.m_finish = finish[0];
        ::_exit(body(child));
    }
    ::close(ready[1]);
    ::close(finish[0]);
    m_ready = ready[0];
    m_finish = finish[1];
}

OtherProcess::~OtherProcess() { finish(); }

bool OtherProcess::wait_ready()
{
    char ready = 0;
    return m_pid > 0 && ::read(m_ready, &ready, 1) == 1;
}

int OtherProcess::finish()
{
    if (m_finish >= 0)
        ::close(std::exchange(m_finish, -1));
    if (m_ready >= 0)
        ::close(std::exchange(m_ready, -1));
    if (m_pid <= 0)
        return -1;
    int status = 0;
    const bool waited = ::waitpid(std::exchange(m_pid, -1), &status, 0) > 0;
    return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}
