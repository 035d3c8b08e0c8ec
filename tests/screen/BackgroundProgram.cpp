/*
 * Runs a program beside the test with its output discarded: the constructor spawns it, and stop(),
 * which the destructor also calls, ends and reaps it.
 */
#include "tests/screen/BackgroundProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ScreenTest {

namespace {

constexpr int kStopTurns = 500; // of 10 ms each before the program is killed

}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawnp finds the end of the arguments by this null.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundProgram::~BackgroundProgram()
{
    stop();
}

void BackgroundProgram::stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    int turns = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        // After 500 turns, about five seconds, SIGKILL follows once; the loop still goes on until
        // waitpid has reaped the process.
        if (++turns == kStopTurns)
            kill(m_pid, SIGKILL);
        usleep(10000);
    }
    // A second stop() then returns at once and cannot signal a reused process id.
    m_pid = -1;
}

}
