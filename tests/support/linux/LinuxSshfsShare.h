#pragma once

#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace Testing {

// A real network share on this machine: a private SSH server on 127.0.0.1
// serving `served`, mounted with sshfs at `mountPoint`, so what is written
// into `served` reaches the mount as another machine's writes reach a share.
// The server has its own configuration, host key and authorised key in a
// folder of its own, and takes nothing from the user's ~/.ssh. The mount is
// undone and the server stopped when the object goes. Where no share can be
// had (no /dev/fuse, sshd or sshfs), `unavailable` says why.
class LinuxSshfsShare {
public:
    LinuxSshfsShare(const std::filesystem::path& served, const std::filesystem::path& mountPoint);
    ~LinuxSshfsShare();
    LinuxSshfsShare(const LinuxSshfsShare&) = delete;
    LinuxSshfsShare& operator=(const LinuxSshfsShare&) = delete;

    // Empty once mounted.
    const std::string& unavailable() const { return m_unavailable; }

private:
    std::string start_server();
    std::string mount(const std::filesystem::path& served);

    TemporaryFolder m_keys { "sshfs-share" };
    std::filesystem::path m_mount_point;
    int m_port = 0;
    pid_t m_server = -1;
    bool m_mounted = false;
    std::string m_unavailable;
};

}
