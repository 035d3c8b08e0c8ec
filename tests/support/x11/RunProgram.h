#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace ScreenTest {

struct ProgramResult {
    int exit_code = -1; // -1 when the program did not end normally
    std::string output; // its standard output
};

// Runs a program found on PATH without a shell and waits for it; a program
// still running after `limit` is killed and reported as failed, so a helper
// that never returns (an xdotool --sync on a window that never changes)
// cannot hang a test.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         std::chrono::milliseconds limit = std::chrono::seconds(30));

}
