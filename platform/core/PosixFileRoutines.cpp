#include "platform/core/FileRoutines.h"

#include "platform/core/StreamErrors.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

const char PathDelim = '/';

std::string RunningExecutable()
{
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

bool FileExists(const std::string& fileName)
{
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A read lease on an open file, held while it is read. The system grants one
// only while no process has the file open for writing, and while it is held a
// writer's open waits until it is released: a frame is never read while
// another program writes it. Where no lease can be had at all (a file owned by
// another user, or a file system without leases) the file is read as it is.
class ReadLease {
public:
    explicit ReadLease(int fd)
        : m_fd(fd)
    {
        // A writer's open announces the lease break with a signal. SIGURG is
        // ignored unless someone installs a handler, so the announcement
        // neither ends nor interrupts the process; the default (SIGIO) would end it.
        ::fcntl(fd, F_SETSIG, SIGURG);
        m_held = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
        m_writer_present = !m_held && errno == EAGAIN;
    }
    ~ReadLease()
    {
        if (m_held)
            ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
    }
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    // Some process has the file open for writing.
    bool writer_present() const { return m_writer_present; }

private:
    int m_fd;
    bool m_held = false;
    bool m_writer_present = false;
};


}

void ReadFileBytes(const std::string& fileName, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    // Non-blocking open: a FIFO swapped in after the existence test must not hang us.
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw FileOpenError(fileName);
    const ReadLease lease(file.get());
    if (lease.writer_present())
        throw FileOpenError(fileName);
    if (std::uintmax_t(info.st_size) > limit)
        throw EReadError(SReadError);
    // One byte to spare, so the read that finds the end needs no bigger buffer.
    bytes.resize(std::size_t(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 4096); // the file may grow while it is read
        ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError(SReadError);
        if (got == 0)
            break;
        done += std::size_t(got);
        // A file still growing is cut off here rather than followed without end.
        if (done > limit)
            throw EReadError(SReadError);
    }
    bytes.resize(done);
}

}
