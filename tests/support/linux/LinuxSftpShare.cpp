#include "tests/support/linux/LinuxSftpShare.h"

#include <unistd.h>

namespace Testing {

namespace {

constexpr const char* kServer = "/usr/lib/openssh/sftp-server";
constexpr const char* kListener = "/usr/bin/socat";

}

LinuxSftpShare::LinuxSftpShare(const std::filesystem::path& served, const std::filesystem::path& mountPoint)
    : m_mount_point(mountPoint)
{
    const int port = LinuxLocalServer::FreePort();
    m_unavailable = FuseMissing();
    if (!m_unavailable.empty())
        return;
    if (::access(kServer, X_OK) != 0)
        m_unavailable = std::string("no ") + kServer + " (is the openssh-sftp-server package installed?)";
    else if (::access(kListener, X_OK) != 0)
        m_unavailable = std::string("no ") + kListener + " (is the socat package installed?)";
    else if (!Run("command -v sshfs"))
        m_unavailable = "no sshfs (is the sshfs package installed?)";
    if (m_unavailable.empty())
        m_unavailable = start_server(port);
    if (m_unavailable.empty())
        m_unavailable = mount(served, port);
}

LinuxSftpShare::~LinuxSftpShare()
{
    // Before the server stops: the session ends with the mount.
    if (m_mounted)
        Unmount(m_mount_point);
}

std::filesystem::path LinuxSftpShare::log() const { return m_folder.path() / "sftp-server.log"; }

std::size_t LinuxSftpShare::frame_requests() const
{
    // The line of each request that names its file: lstat, stat, open,
    // read, close.
    return CountLogged(log(), R"(^(debug1: request [0-9]+: read|[a-z]+ name|open|close) "[^"]*\.bmp")");
}

std::string LinuxSftpShare::start_server(int port)
{
    // fork: the listener's own probe for readiness is a connection too.
    // nofork: each connection's process becomes the server itself, so it
    // ends when sshfs hangs up. -R: anyone on this machine may connect
    // unasked, so nothing may be changed through the port; the tests write
    // on the server's side only. DEBUG3 logs each request with its file.
    m_server = std::make_unique<LinuxLocalServer>(
        std::vector<std::string> { kListener, "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
            std::string("SYSTEM:exec ") + kServer + " -e -R -l DEBUG3 2>>" + log().string() + ",nofork" },
        port);
    return m_server->failure();
}

std::string LinuxSftpShare::mount(const std::filesystem::path& served, int port)
{
    // directport: sshfs speaks SFTP straight over TCP. dir_cache=no: sshfs's
    // own cache of attributes would answer for the server for up to 20 s,
    // past any forced fetch of them.
    const std::string options = "directport=" + std::to_string(port) + ",dir_cache=no";
    const std::string command = "sshfs -o " + Quoted(options) + " " + Quoted("127.0.0.1:" + served.string()) + " " +
                                Quoted(m_mount_point.string());
    if (!Run(command))
        return "sshfs could not mount " + served.string() + " from the server on port " + std::to_string(port);
    m_mounted = true;
    return {};
}

}
