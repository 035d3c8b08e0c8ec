#pragma once

#include "platform/framefiles/LinuxFileCalls.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace FrameFiles {

// What is known of each mounted file system a frame was read from: its kind,
// asked once per mount (a mount id, with the device number beside it, as a
// device number alone may come back with another file system after a
// remount), and how far its clock has been seen to run ahead of ours.
class LinuxFileSystems {
public:
    struct Mount {
        std::uint64_t id = 0;
        std::uint64_t device = 0;
        FileSystemKind kind = FileSystemKind::local;
        // Never behind: a server whose files are stamped later than they can
        // have been written runs ahead at least by so much.
        std::chrono::nanoseconds ahead {};
        // Its client was seen to give a change time apart from the
        // modification time: the one the server stamps, which no writer sets
        // (some FUSE clients give the modification time for both).
        bool change_times_shown = false;
    };

    // The mount of the open file `fd`, whose statx answer is `info`.
    Mount& mount_of(LinuxFileCalls& calls, int fd, const struct statx& info);

private:
    std::vector<Mount> m_mounts;
    Mount m_unnamed;
};

}
