#pragma once

#include <chrono>
#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace FrameFiles {

// Whether a read lease on this machine sees every writer of the file.
enum class FileSystemKind {
    local, // a disk of this machine: its lease keeps out every writer
    network, // NFS, SMB, Ceph, AFS, 9P, Coda, NCP: the server and its other clients write unseen
    fuse, // a user-space daemon serves it, from wherever it likes
    cluster, // GFS2, OCFS2, Lustre, GPFS: other nodes write unseen
};

// The system calls that decide how a frame file is opened and guarded on
// Linux: the system's own, or answers a test forces (a lease refused as a
// network file system's client refuses it, an open held up by another
// process's lease, a file system of another kind, clocks that stand still).
// Each returns what its system call returns and sets errno as it does.
class LinuxFileCalls {
public:
    virtual ~LinuxFileCalls() = default;

    // open(2) for reading, non-blocking and close-on-exec.
    virtual int open_for_reading(const char* path) = 0;
    // fcntl(2) F_SETSIG: the signal that announces a lease break.
    virtual int set_lease_signal(int fd, int signal) = 0;
    // fcntl(2) F_SETLEASE: F_RDLCK takes a read lease, F_UNLCK gives it back.
    virtual int set_lease(int fd, int type) = 0;
    // statx(2) of the open file: type, size, times, identity and mount.
    // `fresh` asks the file system itself (AT_STATX_FORCE_SYNC), past a
    // network client's attribute cache: a round trip to the server.
    virtual int stat(int fd, bool fresh, struct statx& info) = 0;
    // fstatfs(2), told apart by its magic number; local when it fails.
    virtual FileSystemKind file_system_kind(int fd) = 0;
    // fcntl(2) F_SETFL adding O_DIRECT: each read then goes to the file
    // system as it is asked, past the page cache.
    virtual int read_directly(int fd) = 0;
    // pread(2).
    virtual ssize_t read_at(int fd, void* buffer, std::size_t size, off_t offset) = 0;
    // CLOCK_MONOTONIC, for how long a frame has held still.
    virtual std::chrono::nanoseconds monotonic_time() = 0;
    // CLOCK_REALTIME, to set against the times a file system stamps.
    virtual std::chrono::nanoseconds real_time() = 0;
};

LinuxFileCalls& SystemFileCalls();
// The system's own unless a test put others in place.
LinuxFileCalls& CurrentFileCalls();
// Puts `calls` in place (nullptr: back to the system's own); returns the ones
// that were in place.
LinuxFileCalls* SetFileCalls(LinuxFileCalls* calls);
// Changes each time other calls are put in place: what was learnt through
// one set of calls (a file system's kind, a frame's progress) is not carried
// over to the next.
unsigned FileCallsGeneration();

}
