/*
 * Shell, mount and log helpers that the concrete shares build on: a command is judged by its exit
 * status alone, and a count comes from reading the whole log again.
 */
#include "tests/support/linux/LinuxNetworkShare.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace Testing {

std::string LinuxNetworkShare::FuseMissing()
{
    return ::access("/dev/fuse", R_OK | W_OK) == 0 ? std::string() : "no /dev/fuse here";
}

bool LinuxNetworkShare::Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string LinuxNetworkShare::Quoted(const std::string& text) { return "'" + text + "'"; }

void LinuxNetworkShare::Unmount(const std::filesystem::path& mountPoint)
{
    if (!Run("fusermount -u " + Quoted(mountPoint.string())))
        Run("umount -l " + Quoted(mountPoint.string()));
}

std::size_t LinuxNetworkShare::CountLogged(const std::filesystem::path& log, const std::string& request)
{
    const std::regex pattern(request);
    // A log that cannot be opened gives no lines, so the count is 0; a line counts once however
    // often the pattern matches in it.
    std::ifstream in(log);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += std::regex_search(line, pattern) ? 1 : 0;
    return count;
}

}
