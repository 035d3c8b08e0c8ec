#pragma once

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

protected:
    std::string m_unavailable;
};

}
