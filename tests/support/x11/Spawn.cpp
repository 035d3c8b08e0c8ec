/*
 * Builds the null-terminated argument array posix_spawnp needs and passes on this process's
 * environment, so a DISPLAY set earlier reaches the child.
 */
#include "tests/support/x11/Spawn.h"

extern char** environ;

namespace ScreenTest {

pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) == 0 ? pid : -1;
}

}
