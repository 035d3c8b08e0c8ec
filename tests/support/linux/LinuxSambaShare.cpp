/*
 * Sets up a Samba server and a smbnetfs client for one test and takes both down again. The
 * constructor goes in stages, programs present, server up, share mounted, and each stage runs only
 * while m_unavailable is still empty, so the first reason found is the one kept. start_server()
 * and mount() return that reason, or an empty string on success. They share the port, the password
 * and m_folder, where both programs keep their files.
 */
#include "tests/support/linux/LinuxSambaShare.h"

#include <chrono>
#include <fstream>
#include <pwd.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace Testing {

namespace {

constexpr const char* kServer = "/usr/sbin/smbd";
// Given to smbpasswd for the server and written into the client's auth line, so both sides match.
// It goes into the shell command unquoted, so it must stay free of spaces and shell characters.
constexpr const char* kPassword = "frames";
constexpr long kFuseMagic = 0x65735546;

// The account running the tests, by effective user id, or root when it has no passwd entry.
// smbpasswd adds this name and the client logs in with it.
std::string UserName()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_name : "root";
}

// The client mounts in the background, and finds the share on first use.
template <typename Condition> bool Within10s(Condition condition)
{
    // The deadline is looked at only after a failed check, so the condition is tried at least
    // once; with 50 ms pauses that makes about 200 tries at most.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The mount point exists as a plain folder before the mount, so its presence proves nothing; the
// file system type reported for it changes once FUSE has taken over.
bool FuseMounted(const std::filesystem::path& folder)
{
    struct statfs kind {};
    return ::statfs(folder.c_str(), &kind) == 0 && kind.f_type == kFuseMagic;
}

}

LinuxSambaShare::LinuxSambaShare(const std::filesystem::path& served, const std::filesystem::path& readAt)
{
    const int port = LinuxLocalServer::FreePort();
    m_unavailable = FuseMissing();
    if (!m_unavailable.empty())
        return;
    if (::access(kServer, X_OK) != 0 || !Run("command -v smbpasswd"))
        m_unavailable = std::string("no ") + kServer + " or smbpasswd (is the samba package installed?)";
    else if (!Run("command -v smbnetfs"))
        m_unavailable = "no smbnetfs (is the smbnetfs package installed?)";
    if (m_unavailable.empty())
        m_unavailable = start_server(served, port);
    if (m_unavailable.empty())
        m_unavailable = mount(readAt, port);
}

// Members go in reverse order after this body: m_server stops the server before m_folder, which
// holds its files, is destroyed.
LinuxSambaShare::~LinuxSambaShare()
{
    // Before the server stops: the client's connections end with the mount.
    if (m_mounted)
        Unmount(m_folder.path() / "network");
}

std::size_t LinuxSambaShare::frame_requests() const
{
    // The one line of each request that names its file.
    return CountLogged(m_folder.path() / "log" / "smbd.log",
        R"((smbd_smb2_create_send: name \[|smbd_smb2_getinfo_send: |smbd_smb2_close: |smbd_smb2_read: .*file ).*\.bmp)");
}

std::string LinuxSambaShare::start_server(const std::filesystem::path& served, int port)
{
    const auto& folder = m_folder.path();
    for (const char* name : { "lock", "state", "cache", "private", "run", "log" })
        std::filesystem::create_directory(folder / name);
    const std::string config = (folder / "smb.conf").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // smbpasswd and smbd read it.
    std::ofstream(config) << "[global]\n"
                          << "server role = standalone server\n"
                          << "interfaces = 127.0.0.1\n"
                          << "bind interfaces only = yes\n"
                          << "smb ports = " << port << "\n"
                          << "disable netbios = yes\n"
                          << "server min protocol = SMB2\n"
                          << "lock directory = " << (folder / "lock").string() << "\n"
                          << "state directory = " << (folder / "state").string() << "\n"
                          << "cache directory = " << (folder / "cache").string() << "\n"
                          << "private dir = " << (folder / "private").string() << "\n"
                          << "pid directory = " << (folder / "run").string() << "\n"
                          << "ncalrpc dir = " << (folder / "run" / "ncalrpc").string() << "\n"
                          << "log file = " << (folder / "log" / "smbd.log").string() << "\n"
                          // Each request, with the file it is about.
                          << "log level = 1 smb2:10\n"
                          << "passdb backend = tdbsam:" << (folder / "private" / "passdb.tdb").string() << "\n"
                          << "load printers = no\n"
                          << "printcap name = /dev/null\n"
                          << "disable spoolss = yes\n"
                          << "[served]\n"
                          << "path = " << served.string() << "\n"
                          << "read only = no\n";
    // With -s smbpasswd reads the new password and its repetition from standard input, so printf
    // sends it as two lines: frames, frames.
    if (!Run("printf '%s\\n%s\\n' " + std::string(kPassword) + " " + kPassword + " | smbpasswd -c " + Quoted(config) +
             " -s -a " + Quoted(UserName())))
        return "smbpasswd could not add " + UserName() + " to the server's own password database";
    // The two flags keep smbd in the foreground and in the process group made for it, so the
    // SIGTERM sent to that group reaches it.
    m_server = std::make_unique<LinuxLocalServer>(
        std::vector<std::string> { kServer, "--foreground", "--no-process-group", "-s", config }, port);
    return m_server->failure();
}

std::string LinuxSambaShare::mount(const std::filesystem::path& readAt, int port)
{
    const auto& folder = m_folder.path();
    const auto network = folder / "network";
    const auto home = folder / "home";
    std::filesystem::create_directories(home / ".smb");
    std::filesystem::create_directory(network);
    const auto config = home / ".smb" / "smbnetfs.conf";
    std::ofstream(config) << "auth \"" << UserName() << "\" \"" << kPassword << "\"\n"
                          << "smb_query_browsers \"false\"\n";
    // The client ignores a file holding a password that others may read.
    std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The client library reads its own configuration from $HOME/.smb.
    std::ofstream(home / ".smb" / "smb.conf") << "[global]\nclient min protocol = SMB2\n";
    if (!Run("HOME=" + Quoted(home.string()) + " smbnetfs " + Quoted(network.string()) + " -o " +
             Quoted("config=" + config.string() + ",log_file=" + (folder / "log" / "smbnetfs.log").string())))
        return "smbnetfs could not mount the network at " + network.string();
    // Its daemon runs from here on, mounted or about to be.
    m_mounted = true;
    if (!Within10s([&] { return FuseMounted(network); }))
        return "smbnetfs did not mount the network at " + network.string();
    // A host's name with its port is a folder of the network.
    const auto share = network / ("127.0.0.1:" + std::to_string(port)) / "served";
    // With an error code is_directory answers false instead of throwing while the share cannot be
    // reached yet.
    std::error_code error;
    if (!Within10s([&] { return std::filesystem::is_directory(share, error); }))
        return "the share did not appear at " + share.string();
    // A link cannot be made over an existing name, so readAt goes first; remove() throws if it is
    // a folder with something in it.
    std::filesystem::remove(readAt);
    std::filesystem::create_directory_symlink(share, readAt);
    return {};
}

}
