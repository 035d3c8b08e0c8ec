#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ScreenTest {

// A helper program running beside the tests (an X server, a window manager),
// found on PATH, with its chatter thrown away: it would bury the test output.
// It inherits the descriptors not marked close-on-exec.
class BackgroundProgram {
public:
    explicit BackgroundProgram(const std::vector<std::string>& argv);
    // Stops it.
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // False when it could not be started.
    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Asks it to end, and kills it when it is still there after a while.
    void stop();

private:
    pid_t m_pid = -1;
};

}
