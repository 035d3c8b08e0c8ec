/*
 * Runs an SSH server and an sshfs mount for one test. The constructor checks for FUSE and the
 * programs, then calls start_server() and mount(), each only while m_unavailable is empty, so the
 * first failure stops the rest and its text is kept. start_server() puts the keys and the
 * configuration in m_keys, and mount() logs in with the client key from there, so it must come
 * second.
 */
#include "tests/support/linux/LinuxSshfsShare.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace Testing {

namespace {

// A full path, because sshd executes itself again and refuses to start when called by a bare name.
constexpr const char* kServer = "/usr/sbin/sshd";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string UserName()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_name : "root";
}

}

LinuxSshfsShare::LinuxSshfsShare(const std::filesystem::path& served, const std::filesystem::path& mountPoint)
    : m_mount_point(mountPoint)
{
    const int port = LinuxLocalServer::FreePort();
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        m_unavailable = "no /dev/fuse here";
    else if (::access(kServer, X_OK) != 0)
        m_unavailable = std::string("no ") + kServer + " (is the openssh-server package installed?)";
    else if (!Run("command -v sshfs"))
        m_unavailable = "no sshfs (is the sshfs package installed?)";
    if (m_unavailable.empty())
        m_unavailable = start_server(port);
    if (m_unavailable.empty())
        m_unavailable = mount(served, port);
}

// fusermount refuses while something in the mount is still in use; umount -l then detaches it at
// once and leaves the rest until the last user is gone.
LinuxSshfsShare::~LinuxSshfsShare()
{
    // Before the server stops: the session ends with the mount.
    if (m_mounted && !Run("fusermount -u " + Quoted(m_mount_point.string())))
        Run("umount -l " + Quoted(m_mount_point.string()));
}

std::string LinuxSshfsShare::start_server(int port)
{
    const auto& keys = m_keys.path();
    // The empty passphrase lets both keys be used with nobody there to type one: the first
    // identifies the server, the second logs the client in.
    if (!Run("ssh-keygen -q -t ed25519 -N '' -f " + Quoted((keys / "host_key").string())) ||
        !Run("ssh-keygen -q -t ed25519 -N '' -f " + Quoted((keys / "client_key").string())))
        return "ssh-keygen could not make the keys";
    std::filesystem::copy_file(keys / "client_key.pub", keys / "authorized_keys");
    std::ofstream(keys / "sshd_config") << "ListenAddress 127.0.0.1\n"
                                        << "Port " << port << "\n"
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
    // An error here is not reported by itself: if sshd cannot run because of it,
    // m_server->failure() says so.
    std::filesystem::create_directories("/run/sshd", ignored);
    // -D keeps sshd from detaching, so the process started here is the server itself and can be
    // stopped and waited for.
    m_server = std::make_unique<LinuxLocalServer>(
        std::vector<std::string> { kServer, "-D", "-f", (keys / "sshd_config").string(), "-E",
            (keys / "sshd.log").string() },
        port);
    return m_server->failure();
}

std::string LinuxSshfsShare::mount(const std::filesystem::path& served, int port)
{
    // dir_cache=no: sshfs's own cache of attributes would answer for the
    // server for up to 20 s, past any forced fetch of them.
    const std::string options = "IdentityFile=" + (m_keys.path() / "client_key").string() +
                                ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,port=" +
                                std::to_string(port) + ",dir_cache=no";
    // -F /dev/null keeps the user's ssh configuration out. BatchMode makes ssh fail rather than
    // wait for an answer, and the host key, new for each object, is not held against known ones.
    const std::string command = "sshfs -F /dev/null -o " + Quoted(options) + " " +
                                Quoted(UserName() + "@127.0.0.1:" + served.string()) + " " +
                                Quoted(m_mount_point.string());
    if (!Run(command))
        return "sshfs could not mount " + served.string() + " from the server on port " + std::to_string(port);
    m_mounted = true;
    return {};
}

}
