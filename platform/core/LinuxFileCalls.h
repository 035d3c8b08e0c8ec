#pragma once

#include <cstddef>
#include <sys/types.h>

namespace Core {

// The system calls that decide how a frame file is opened and guarded on
// Linux: the system's own, or answers a test forces (a lease refused as a
// network file system's client refuses it, an open held up by another
// process's lease). Each returns what its system call returns and sets errno
// as it does.
class LinuxFileCalls {
public:
    virtual ~LinuxFileCalls() = default;

    // open(2) for reading, non-blocking and close-on-exec.
    virtual int open_for_reading(const char* path) = 0;
    // fcntl(2) F_SETSIG: the signal that announces a lease break.
    virtual int set_lease_signal(int fd, int signal) = 0;
    // fcntl(2) F_SETLEASE: F_RDLCK takes a read lease, F_UNLCK gives it back.
    virtual int set_lease(int fd, int type) = 0;
    // fstatfs(2): the file lies on a network file system.
    virtual bool on_network_file_system(int fd) = 0;
    virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) = 0;
};

LinuxFileCalls& SystemFileCalls();
// The system's own unless a test put others in place.
LinuxFileCalls& CurrentFileCalls();
// Puts `calls` in place (nullptr: back to the system's own); returns the ones
// that were in place.
LinuxFileCalls* SetFileCalls(LinuxFileCalls* calls);

}
