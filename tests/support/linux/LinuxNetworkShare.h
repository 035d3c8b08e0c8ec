#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace Testing {

// A real network share on this machine: a server of its own serving a
// folder, and a client mounting it where the player reads, so what is
// written into the served folder reaches the player as another machine's
// writes to a share do, unseen by any lease here. Undone when it goes.
class LinuxNetworkShare {
public:
    virtual ~LinuxNetworkShare() = default;

    // Why there is no share (a program or /dev/fuse missing); empty once mounted.
    const std::string& unavailable() const { return m_unavailable; }
    // The requests about frame files (names ending in .bmp) the server has
    // logged so far: what reads of frames cost it, folders left out.
    virtual std::size_t frame_requests() const = 0;

protected:
    // "no /dev/fuse here", or empty where a FUSE client can mount.
    static std::string FuseMissing();
    // `command` through the shell, its output dropped: whether it succeeded.
    static bool Run(const std::string& command);
    static std::string Quoted(const std::string& text);
    // Undoes a FUSE client's mount, lazily where something still holds it.
    static void Unmount(const std::filesystem::path& mountPoint);
    // The lines of the server's log `log` that match `request`, one a request.
    static std::size_t CountLogged(const std::filesystem::path& log, const std::string& request);

    std::string m_unavailable;
};

}
