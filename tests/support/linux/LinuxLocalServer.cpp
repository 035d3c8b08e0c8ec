/*
 * Starts a server program as a child process and waits until its loopback port accepts a
 * connection. The constructor does not throw for a server that fails to start; it leaves a message
 * in m_failure. The process id doubles as the id of the child's process group, which the
 * destructor signals before it reaps the child.
 */
#include "tests/support/linux/LinuxLocalServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; through it the child gets the test's environment.
extern char** environ;

namespace Testing {

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Listening(int port)
{
    // A full connection is the test, closed again at once, so the server sees one short empty
    // connection when the probe succeeds.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port);
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

pid_t Spawn(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    // The pointers refer into argv's strings, which must stay unchanged until the spawn returns;
    // the list must end in a null pointer.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Nothing of the test's: its output stays the test's, and a pipe to
    // another child held open by the server would keep that child from
    // seeing its end.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Runs after descriptor 1 has been opened, so that error output goes to the same place.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A group of its own: a server ending its children may signal its whole
    // group, which must not take the test along.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument must be a path to the program. It
    // returns an error number instead of setting errno.
    if (::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}

LinuxLocalServer::LinuxLocalServer(const std::vector<std::string>& argv, int port)
    : m_pid(Spawn(argv))
{
    if (m_pid < 0) {
        m_failure = argv[0] + " could not be started";
        return;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Listening(port)) {
        // WNOHANG returns 0 while the child runs. Once it has ended, this call reaps it, and the
        // id is dropped because the system may give it to another process.
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            m_failure = argv[0] + " ended at once";
            return;
        }
        // The id is kept here: the server is still running, and the destructor has to end it.
        if (std::chrono::steady_clock::now() > giveUp) {
            m_failure = argv[0] + " did not listen on port " + std::to_string(port);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

LinuxLocalServer::~LinuxLocalServer()
{
    // With -1 the calls below would mean something else: kill would aim at process 1 and waitpid
    // would wait for any child.
    if (m_pid > 0) {
        // The group: a process serving one connection may outlive its parent.
        ::kill(-m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

int LinuxLocalServer::FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding to port 0 lets the system choose an unused port, which getsockname then reads back.
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    // Closing releases the port so that a server can bind it; a result of 0 means none was found.
    if (fd >= 0)
        ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

}
