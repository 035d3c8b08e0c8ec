/*
 * Turns each operation into one run of the xdotool program and parses what it prints. Actions and
 * the title look-up go through Run, which raises on a non-zero exit code; the searches bypass it
 * and go by the printed ids alone.
 */
#include "tests/support/x11/Xdo.h"

#include "tests/support/x11/RunProgram.h"

#include <sstream>
#include <stdexcept>

namespace ScreenTest::Xdo {

namespace {

std::string Run(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    const ProgramResult result = RunProgram(args);
    if (result.exit_code != 0) {
        std::string command;
        for (const std::string& arg : args)
            command += arg + ' ';
        throw std::runtime_error("failed: " + command);
    }
    return result.output;
}

std::vector<WindowId> Search(const std::string& field, const std::string& pattern)
{
    // xdotool ends with 1 when nothing matches.
    const ProgramResult result = RunProgram({"xdotool", "search", "--onlyvisible", field, pattern});
    std::vector<WindowId> windows;
    std::istringstream ids(result.output);
    // Output of 4194305 and 4194310 on separate lines gives two ids; empty output gives none.
    for (WindowId id = 0; ids >> id;)
        windows.push_back(id);
    return windows;
}

}

std::vector<WindowId> SearchName(const std::string& pattern)
{
    return Search("--name", pattern);
}

std::vector<WindowId> SearchClassName(const std::string& pattern)
{
    return Search("--classname", pattern);
}

std::string WindowName(WindowId window)
{
    std::string name = Run({"getwindowname", std::to_string(window)});
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

void Click(int x, int y)
{
    // Both steps share one run, and xdotool takes them in order: the pointer moves before button 1
    // is clicked.
    Run({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void Resize(WindowId window, int width, int height)
{
    Run({"windowsize", std::to_string(window), std::to_string(width), std::to_string(height)});
}

void Key(const std::string& keysym)
{
    Run({"key", keysym});
}

// The key stays down after this xdotool run ends, until KeyUp releases it, so the calls belong in
// pairs.
void KeyDown(const std::string& keysym)
{
    Run({"keydown", keysym});
}

void KeyUp(const std::string& keysym)
{
    Run({"keyup", keysym});
}

}
