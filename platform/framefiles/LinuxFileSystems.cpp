#include "platform/framefiles/LinuxFileSystems.h"

#include <sys/sysmacros.h>

namespace FrameFiles {

LinuxFileSystems::Mount& LinuxFileSystems::mount_of(LinuxFileCalls& calls, int fd, const struct statx& info)
{
    const std::uint64_t device = makedev(info.stx_dev_major, info.stx_dev_minor);
    // A system too old to name the mount is asked every time.
    if (!(info.stx_mask & STATX_MNT_ID)) {
        m_unnamed = { 0, device, calls.file_system_kind(fd), m_unnamed.ahead, m_unnamed.change_times_shown };
        return m_unnamed;
    }
    for (Mount& mount : m_mounts)
        if (mount.id == info.stx_mnt_id && mount.device == device)
            return mount;
    m_mounts.push_back({ info.stx_mnt_id, device, calls.file_system_kind(fd) });
    return m_mounts.back();
}

}
