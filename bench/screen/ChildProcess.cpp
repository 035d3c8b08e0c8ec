/*
 * Starts a program and reads its processor time, peak memory and context switches from Linux's
 * /proc, afresh on each call. The constructor throws if the program did not start. Take the
 * figures before Running returns false: that call reaps the ended process, and its /proc entries
 * go with it.
 */
#include "bench/screen/ChildProcess.h"

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Bench {

namespace {

    std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The number after "Name:" in a /proc status file, or 0.
    long StatusField(const std::string& status, const std::string& name)
    {
        // The leading newline keeps voluntary_ctxt_switches from matching inside
        // nonvoluntary_ctxt_switches. The number starts after newline, name and colon, hence the
        // 2.
        const auto at = status.find("\n" + name + ":");
        return at == std::string::npos ? 0 : std::stol(status.substr(at + name.size() + 2));
    }

}

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
    : m_program(argv)
{
    if (!m_program.started())
        throw std::runtime_error("cannot start " + argv.at(0));
}

bool ChildProcess::Running() const
{
    int status = 0;
    return ::waitpid(Pid(), &status, WNOHANG) == 0;
}

std::chrono::milliseconds ChildProcess::CpuTime() const
{
    const std::string stat = ReadFile("/proc/" + std::to_string(Pid()) + "/stat");
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    // Counting starts at 3, the first field after the name; 14 and 15 are user and system time in
    // clock ticks.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::stoll(field);
        if (number == 15)
            system = std::stoll(field);
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    // Multiplied first: 37 ticks at 100 a second give 370 ms, where dividing first would give 0.
    return std::chrono::milliseconds((user + system) * 1000 / ticks);
}

long ChildProcess::PeakRssKib() const
{
    return StatusField(ReadFile("/proc/" + std::to_string(Pid()) + "/status"), "VmHWM");
}

ChildProcess::Switches ChildProcess::ContextSwitches() const
{
    Switches switches;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(Pid()) + "/task")) {
        switches.voluntary += StatusField(ReadFile(task.path() / "status"), "voluntary_ctxt_switches");
        ++switches.threads;
    }
    return switches;
}

}
