/*
 * Starts a program without waiting for it, and later stops and reaps it; m_pid above 0 means there
 * is a child still to be reaped.
 */
#include "tests/support/x11/BackgroundProgram.h"

#include "tests/support/x11/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ScreenTest {

namespace {

constexpr int kStopTurns = 500; // of 10 ms each before the program is killed

}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    m_pid = Spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundProgram::~BackgroundProgram()
{
    stop();
}

void BackgroundProgram::stop()
{
    // kill() with -1 would signal every process it may.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    int turns = 0;
    // waitpid returns 0 while the program runs. After 500 turns, about 5 s, SIGKILL goes out once
    // and the loop goes on until the program is reaped.
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (++turns == kStopTurns)
            kill(m_pid, SIGKILL);
        usleep(10000);
    }
    m_pid = -1;
}

}
