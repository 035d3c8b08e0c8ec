#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace Testing {

// A server program started for a test, listening on a port of 127.0.0.1 in
// the foreground in a process group of its own, stopped (SIGTERM to the
// group, then the program waited for) when the object goes.
class LinuxLocalServer {
public:
    // Starts `argv` (the program's full path first) and waits until `port`
    // takes connections; `failure` says why not.
    LinuxLocalServer(const std::vector<std::string>& argv, int port);
    ~LinuxLocalServer();
    LinuxLocalServer(const LinuxLocalServer&) = delete;
    LinuxLocalServer& operator=(const LinuxLocalServer&) = delete;

    const std::string& failure() const { return m_failure; }

    // A port no one listens on now. The server may lose it to another
    // process before it binds, which only makes it fail to start.
    static int FreePort();

private:
    pid_t m_pid = -1;
    std::string m_failure;
};

}
