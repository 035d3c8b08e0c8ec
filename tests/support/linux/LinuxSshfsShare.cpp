#include "tests/support/linux/LinuxSshfsShare.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Testing {

namespace {

constexpr const char* kServer = "/usr/sbin/sshd";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

sockaddr_in Loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port no one listens on now: the server may lose it to another process
// before it binds, which only makes this share unavailable.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

bool Listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

std::string UserName()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_name : "root";
}

}

LinuxSshfsShare::LinuxSshfsShare(const std::filesystem::path& served, const std::filesystem::path& mountPoint)
    : m_mount_point(mountPoint)
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        m_unavailable = "no /dev/fuse here";
    else if (::access(kServer, X_OK) != 0)
        m_unavailable = std::string("no ") + kServer + " (is the openssh-server package installed?)";
    else if (!Run("command -v sshfs"))
        m_unavailable = "no sshfs (is the sshfs package installed?)";
    if (m_unavailable.empty())
        m_unavailable = start_server();
    if (m_unavailable.empty())
        m_unavailable = mount(served);
}

LinuxSshfsShare::~LinuxSshfsShare()
{
    // The mount first: its connection's session ends with it.
    if (m_mounted && !Run("fusermount -u " + Quoted(m_mount_point.string())))
        Run("umount -l " + Quoted(m_mount_point.string()));
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        ::waitpid(m_server, nullptr, 0);
    }
}

std::string LinuxSshfsShare::start_server()
{
    const auto& keys = m_keys.path();
    if (!Run("ssh-keygen -q -t ed25519 -N '' -f " + Quoted((keys / "host_key").string())) ||
        !Run("ssh-keygen -q -t ed25519 -N '' -f " + Quoted((keys / "client_key").string())))
        return "ssh-keygen could not make the keys";
    std::filesystem::copy_file(keys / "client_key.pub", keys / "authorized_keys");
    m_port = FreePort();
    std::ofstream(keys / "sshd_config") << "ListenAddress 127.0.0.1\n"
                                        << "Port " << m_port << "\n"
                                        << "HostKey " << (keys / "host_key").string() << "\n"
                                        << "AuthorizedKeysFile " << (keys / "authorized_keys").string() << "\n"
                                        // The keys lie in a temporary folder that others may enter.
                                        << "StrictModes no\n"
                                        << "PermitRootLogin prohibit-password\n"
                                        << "PasswordAuthentication no\n"
                                        << "KbdInteractiveAuthentication no\n"
                                        << "UsePAM no\n"
                                        << "PidFile none\n"
                                        << "Subsystem sftp internal-sftp\n";
    // Where no service ever ran, the folder its unprivileged half needs is missing.
    std::error_code ignored;
    std::filesystem::create_directories("/run/sshd", ignored);
    const std::string config = (keys / "sshd_config").string();
    const std::string log = (keys / "sshd.log").string();
    const char* argv[] = { kServer, "-D", "-f", config.c_str(), "-E", log.c_str(), nullptr };
    // Nothing of the test's but the standard descriptors: a pipe to another
    // child held open by the server would keep that child from seeing its end.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const int spawned = ::posix_spawn(&m_server, kServer, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_server = -1;
        return std::string(kServer) + " could not be started";
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Listening(m_port)) {
        if (::waitpid(m_server, nullptr, WNOHANG) == m_server) {
            m_server = -1;
            return std::string(kServer) + " ended at once (see its log in " + log + ")";
        }
        if (std::chrono::steady_clock::now() > giveUp)
            return std::string(kServer) + " did not listen on port " + std::to_string(m_port);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

std::string LinuxSshfsShare::mount(const std::filesystem::path& served)
{
    // dir_cache=no: sshfs's own cache of attributes would answer for the
    // server for up to 20 s, past any forced fetch of them.
    const std::string options = "IdentityFile=" + (m_keys.path() / "client_key").string() +
                                ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,port=" +
                                std::to_string(m_port) + ",dir_cache=no";
    const std::string command = "sshfs -F /dev/null -o " + Quoted(options) + " " +
                                Quoted(UserName() + "@127.0.0.1:" + served.string()) + " " +
                                Quoted(m_mount_point.string());
    if (!Run(command))
        return "sshfs could not mount " + served.string() + " from the server on port " + std::to_string(m_port);
    m_mounted = true;
    return {};
}

}
