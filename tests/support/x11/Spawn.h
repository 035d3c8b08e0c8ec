#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace ScreenTest {

// Starts argv[0], found on PATH, with `actions` applied to its descriptors
// (none: it shares ours); its pid, or -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions = nullptr);

}
