#pragma once

#include "tests/support/TemporaryFolder.h"
#include "tests/support/linux/LinuxLocalServer.h"
#include "tests/support/linux/LinuxNetworkShare.h"

#include <filesystem>
#include <memory>

namespace Testing {

// `served` shared by a private Samba server on a port of 127.0.0.1 and
// reached through smbnetfs, a FUSE client of the whole network mounted in a
// folder of its own: `readAt` becomes a link to the share's folder in it.
// The server's configuration, state and password database, and the client's
// configuration, lie in that folder too; nothing comes from /etc/samba or ~.
class LinuxSambaShare final : public LinuxNetworkShare {
public:
    LinuxSambaShare(const std::filesystem::path& served, const std::filesystem::path& readAt);
    ~LinuxSambaShare() override;

    std::size_t frame_requests() const override;

private:
    std::string start_server(const std::filesystem::path& served, int port);
    std::string mount(const std::filesystem::path& readAt, int port);

    TemporaryFolder m_folder { "samba-share" };
    std::unique_ptr<LinuxLocalServer> m_server;
    bool m_mounted = false;
};

}
