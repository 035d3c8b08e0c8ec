/*
 * Runs a child with its standard output on a pipe, collects the text, then reaps the child. One
 * deadline covers both phases: with a limit of 30 s, a program that closes its output after 29 s
 * has about 1 s left to exit. Missing the deadline, or failing to read, leads to a kill, and the
 * result keeps exit code -1 with whatever output had arrived.
 */
#include "tests/support/x11/RunProgram.h"

#include "tests/support/x11/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace ScreenTest {

namespace {

using Clock = std::chrono::steady_clock;

pid_t SpawnWithOutput(const std::vector<std::string>& argv, int output_fd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not inherit close-on-exec, so the child keeps its standard output
    // while the pipe's original descriptors vanish at exec.
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    const pid_t pid = Spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0)
        throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

// Reads until the program closes its output or the deadline passes.
bool ReadOutput(int fd, Clock::time_point deadline, std::string& output)
{
    char buffer[4096];
    for (;;) {
        // Rounding up turns 0.3 ms left into 1, where truncation would give 0 and report the
        // deadline early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, int(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got > 0)
            output.append(buffer, std::size_t(got));
        else if (errno != EINTR)
            return false;
    }
}

// A program may close its output before it ends; its exit is bounded too.
bool WaitForExit(pid_t pid, Clock::time_point deadline, int& status)
{
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
        usleep(1000);
    }
}

}

ProgramResult RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    ProgramResult result;
    pid_t pid = -1;
    try {
        pid = SpawnWithOutput(argv, pipe_fds[1]);
    } catch (...) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        throw;
    }
    // While this process held a write end, read would never return 0 and the loop would last until
    // the deadline.
    close(pipe_fds[1]);
    const auto deadline = Clock::now() + limit;
    const bool read_all = ReadOutput(pipe_fds[0], deadline, result.output);
    close(pipe_fds[0]);
    int status = 0;
    if (read_all && WaitForExit(pid, deadline, status)) {
        // A program ended by a signal has no exit code, so the result stays at -1.
        if (WIFEXITED(status))
            result.exit_code = WEXITSTATUS(status);
        return result;
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

}
