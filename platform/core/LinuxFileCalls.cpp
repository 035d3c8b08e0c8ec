/*
 * Forwards file calls straight to the kernel and keeps the one process-wide pointer that decides
 * whose calls are used. CurrentFileCalls reads that pointer on each request, so a replacement
 * takes effect from the next request, while a reference fetched earlier still leads to the old
 * object. The pointer owns nothing: a replacement must stay alive as long as it is in place.
 */
#include "platform/core/LinuxFileCalls.h"

#include <atomic>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Core {

namespace {

class SystemCalls final : public LinuxFileCalls {
public:
    int open_for_reading(const char* path) override { return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    int set_lease_signal(int fd, int signal) override { return ::fcntl(fd, F_SETSIG, signal); }
    int set_lease(int fd, int type) override { return ::fcntl(fd, F_SETLEASE, type); }
    ssize_t read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
    ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override
    {
        return ::pread(fd, buffer, size, offset);
    }

    // Their clients grant a lease only as far as the server lets them (an
    // NFSv4 delegation, an SMB oplock) and refuse it with EAGAIN otherwise.
    bool on_network_file_system(int fd) override
    {
        struct statfs info {};
        if (::fstatfs(fd, &info) != 0)
            return false;
        // f_type is signed on some architectures; as unsigned it matches magics with a high bit
        // set, such as 0xFF534D42 for CIFS.
        switch (static_cast<unsigned long>(info.f_type)) {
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
            return true;
        default:
            return false;
        }
    }
};

std::atomic<LinuxFileCalls*> s_current_calls = nullptr;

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
    LinuxFileCalls* previous = s_current_calls.exchange(calls);
    // Never null, so a caller can restore the earlier state by passing the result back in.
    return previous ? previous : &SystemFileCalls();
}

}
