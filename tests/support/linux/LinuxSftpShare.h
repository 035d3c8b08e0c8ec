#pragma once

#include "tests/support/TemporaryFolder.h"
#include "tests/support/linux/LinuxLocalServer.h"
#include "tests/support/linux/LinuxNetworkShare.h"

#include <filesystem>
#include <memory>

namespace Testing {

// `served` shared read-only by a private SFTP server on a port of 127.0.0.1
// and mounted with sshfs at `mountPoint`. The server is the SFTP server
// program alone, one a connection behind a loopback listener, with no SSH
// layer between: no system service, no keys, nothing from ~/.ssh.
class LinuxSftpShare final : public LinuxNetworkShare {
public:
    LinuxSftpShare(const std::filesystem::path& served, const std::filesystem::path& mountPoint);
    ~LinuxSftpShare() override;

    std::size_t frame_requests() const override;

private:
    std::filesystem::path log() const;
    std::string start_server(int port);
    std::string mount(const std::filesystem::path& served, int port);

    TemporaryFolder m_folder { "sftp-share" };
    std::unique_ptr<LinuxLocalServer> m_server;
    std::filesystem::path m_mount_point;
    bool m_mounted = false;
};

}
