#pragma once

#include "tests/support/TemporaryFolder.h"
#include "tests/support/linux/LinuxLocalServer.h"
#include "tests/support/linux/LinuxNetworkShare.h"

#include <filesystem>
#include <memory>

namespace Testing {

// `served` shared by a private SSH server on 127.0.0.1 and mounted with
// sshfs at `mountPoint`. The server has its own configuration, host key and
// authorised key in a folder of its own; nothing comes from ~/.ssh.
class LinuxSshfsShare final : public LinuxNetworkShare {
public:
    LinuxSshfsShare(const std::filesystem::path& served, const std::filesystem::path& mountPoint);
    ~LinuxSshfsShare() override;

private:
    std::string start_server(int port);
    std::string mount(const std::filesystem::path& served, int port);

    TemporaryFolder m_keys { "sshfs-share" };
    std::unique_ptr<LinuxLocalServer> m_server;
    std::filesystem::path m_mount_point;
    bool m_mounted = false;
};

}
