#include "platform/framefiles/LinuxFileCalls.h"

#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace FrameFiles {

namespace {

// Cluster file systems whose numbers the system's headers leave out.
constexpr unsigned long kGfs2Magic = 0x01161970;
constexpr unsigned long kLustreMagic = 0x0BD00BD0;
constexpr unsigned long kGpfsMagic = 0x47504653;

FileSystemKind KindOfMagic(unsigned long magic)
{
    switch (magic) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CEPH_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CODA_SUPER_MAGIC:
    case NCP_SUPER_MAGIC:
    case V9FS_MAGIC:
        return FileSystemKind::network;
    case FUSE_SUPER_MAGIC:
        return FileSystemKind::fuse;
    case kGfs2Magic:
    case OCFS2_SUPER_MAGIC:
    case kLustreMagic:
    case kGpfsMagic:
        return FileSystemKind::cluster;
    default:
        return FileSystemKind::local;
    }
}

std::chrono::nanoseconds ClockTime(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

class SystemCalls final : public LinuxFileCalls {
public:
    int open_for_reading(const char* path) override { return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    int set_lease_signal(int fd, int signal) override { return ::fcntl(fd, F_SETSIG, signal); }
    int set_lease(int fd, int type) override { return ::fcntl(fd, F_SETLEASE, type); }
    int stat(int fd, bool fresh, struct statx& info) override
    {
        const int sync = fresh ? AT_STATX_FORCE_SYNC : AT_STATX_SYNC_AS_STAT;
        return ::statx(fd, "", AT_EMPTY_PATH | sync, STATX_BASIC_STATS | STATX_MNT_ID, &info);
    }
    FileSystemKind file_system_kind(int fd) override
    {
        struct statfs info {};
        return ::fstatfs(fd, &info) == 0 ? KindOfMagic(static_cast<unsigned long>(info.f_type)) : FileSystemKind::local;
    }
    int read_directly(int fd) override
    {
        const int flags = ::fcntl(fd, F_GETFL);
        return flags < 0 ? flags : ::fcntl(fd, F_SETFL, flags | O_DIRECT);
    }
    ssize_t read_at(int fd, void* buffer, std::size_t size, off_t offset) override
    {
        return ::pread(fd, buffer, size, offset);
    }
    std::chrono::nanoseconds monotonic_time() override { return ClockTime(CLOCK_MONOTONIC); }
    std::chrono::nanoseconds real_time() override { return ClockTime(CLOCK_REALTIME); }
};

std::atomic<LinuxFileCalls*> s_current_calls = nullptr;
std::atomic<unsigned> s_generation = 0;

}

LinuxFileCalls& SystemFileCalls()
{
    static SystemCalls calls;
    return calls;
}

LinuxFileCalls& CurrentFileCalls()
{
    LinuxFileCalls* calls = s_current_calls.load();
    return calls ? *calls : SystemFileCalls();
}

LinuxFileCalls* SetFileCalls(LinuxFileCalls* calls)
{
    ++s_generation;
    LinuxFileCalls* previous = s_current_calls.exchange(calls);
    return previous ? previous : &SystemFileCalls();
}

unsigned FileCallsGeneration() { return s_generation.load(); }

}
