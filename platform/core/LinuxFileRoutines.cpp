#include "platform/core/FileRoutines.h"

#include "platform/core/LinuxFileCalls.h"
#include "platform/core/StreamErrors.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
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
// another program writes it. Where no lease can be had (a file owned by
// another user, a file system without leases, a network file system's client
// that the server has not let grant one) the file is read as it is, and the
// read is guarded another way (see ReadFileBytes).
// Contracts: no part of the program installs a SIGURG handler (the break's
// signal must stay ignored), and a read ends well within the system's
// lease-break time (/proc/sys/fs/lease-break-time, 45 s by default); past it
// the system would let the writer in during the read.
class ReadLease {
public:
    ReadLease(LinuxFileCalls& calls, int fd)
        : m_calls(calls)
        , m_fd(fd)
    {
        // A writer's open announces the lease break with a signal. SIGURG is
        // ignored unless someone installs a handler, so the announcement
        // neither ends nor interrupts the process; the default (SIGIO) would
        // end it, so without SIGURG no lease is taken.
        if (calls.set_lease_signal(fd, SIGURG) != 0)
            return;
        m_held = calls.set_lease(fd, F_RDLCK) == 0;
        const int refusal = m_held ? 0 : errno;
        // EAGAIN means a writer only where the kernel decides by itself: a
        // network file system's client refuses every lease the server has not
        // delegated to it, writer or not.
        m_writer_present = refusal == EAGAIN && !calls.on_network_file_system(fd);
    }
    ~ReadLease()
    {
        if (m_held)
            m_calls.set_lease(m_fd, F_UNLCK);
    }
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    bool held() const { return m_held; }
    // Some process has the file open for writing.
    bool writer_present() const { return m_writer_present; }

private:
    LinuxFileCalls& m_calls;
    int m_fd;
    bool m_held = false;
    bool m_writer_present = false;
};

constexpr auto kLeaseBreakWait = std::chrono::milliseconds(20);
constexpr auto kLeaseBreakPoll = std::chrono::milliseconds(2);

// Non-blocking, so a FIFO swapped in after the existence test cannot hang us.
// With it an open fails with EWOULDBLOCK while another process holds a lease
// that keeps readers out (a file server holds them for its clients) and asks
// that process to give it up: one that does so at once is waited for, for a
// small part of a tick (tried once more at least, however late this thread
// runs); one that does not leaves the frame to the next tick.
int OpenForReading(LinuxFileCalls& calls, const std::string& fileName)
{
    int fd = calls.open_for_reading(fileName.c_str());
    const auto giveUp = std::chrono::steady_clock::now() + kLeaseBreakWait;
    bool last = false;
    while (fd < 0 && errno == EWOULDBLOCK && !last) {
        std::this_thread::sleep_for(kLeaseBreakPoll);
        last = std::chrono::steady_clock::now() >= giveUp;
        fd = calls.open_for_reading(fileName.c_str());
    }
    return fd;
}

// Reads to the end into `bytes`, `size` being what the file held when opened.
void ReadToEnd(LinuxFileCalls& calls, int fd, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    // One byte to spare, so the read that finds the end needs no bigger buffer.
    bytes.resize(size + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 4096); // the file may grow while it is read
        ssize_t got = calls.read(fd, bytes.data() + done, bytes.size() - done);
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

// The file's size or modification time moved, or the read found another size
// than it had: someone wrote it meanwhile.
bool ChangedWhileRead(int fd, const struct stat& before, std::size_t bytesRead)
{
    struct stat after {};
    return ::fstat(fd, &after) != 0 || after.st_size != before.st_size ||
           after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
           bytesRead != std::size_t(before.st_size);
}

// Pieces of a file whose size was taken when it was opened.
class PositionedReads final : public PositionedFile {
public:
    PositionedReads(LinuxFileCalls& calls, int fd, std::size_t size)
        : m_calls(calls)
        , m_fd(fd)
        , m_size(size)
    {
    }

    std::size_t size() const override { return m_size; }
    int fd() const { return m_fd; }

    void read_at(std::size_t offset, std::span<std::uint8_t> buffer) override
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t got
                = m_calls.pread(m_fd, buffer.data() + done, buffer.size() - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw EReadError(SReadError); // an error, or the file ends before its size
            done += std::size_t(got);
        }
    }

private:
    LinuxFileCalls& m_calls;
    int m_fd;
    std::size_t m_size;
};

// Without a lease nothing kept writers out: a file that changed while it was
// read counts as one being written, and is tried again next tick. That
// outranks whatever the load made of the bytes it got.
void LoadGuarded(PositionedFile::Load& load, PositionedReads& reads, const struct stat& before, bool leased,
                 const std::string& fileName)
{
    const int fd = reads.fd();
    try {
        load.load(reads);
    } catch (...) {
        if (!leased && ChangedWhileRead(fd, before, reads.size()))
            throw FileOpenError(fileName);
        throw;
    }
    if (!leased && ChangedWhileRead(fd, before, reads.size()))
        throw FileOpenError(fileName);
}

}

void ReadFileBytes(const std::string& fileName, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    LinuxFileCalls& calls = CurrentFileCalls();
    FileDescriptor file(OpenForReading(calls, fileName));
    struct stat before {};
    if (file.get() < 0 || ::fstat(file.get(), &before) != 0 || !S_ISREG(before.st_mode))
        throw FileOpenError(fileName);
    const ReadLease lease(calls, file.get());
    if (lease.writer_present())
        throw FileOpenError(fileName);
    if (std::uintmax_t(before.st_size) > limit)
        throw EReadError(SReadError);
    ReadToEnd(calls, file.get(), std::size_t(before.st_size), limit, bytes);
    // Without a lease nothing kept writers out: a file that changed while it
    // was read counts as one being written, and is tried again next tick.
    if (!lease.held() && ChangedWhileRead(file.get(), before, bytes.size()))
        throw FileOpenError(fileName);
}

void ReadFileAt(const std::string& fileName, std::size_t limit, PositionedFile::Load& load)
{
    LinuxFileCalls& calls = CurrentFileCalls();
    FileDescriptor file(OpenForReading(calls, fileName));
    struct stat before {};
    if (file.get() < 0 || ::fstat(file.get(), &before) != 0 || !S_ISREG(before.st_mode))
        throw FileOpenError(fileName);
    const ReadLease lease(calls, file.get());
    if (lease.writer_present())
        throw FileOpenError(fileName);
    if (std::uintmax_t(before.st_size) > limit)
        throw EReadError(SReadError);
    // Read-ahead would fetch the parts a load skips; on a share that is most of the file.
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_RANDOM);
    PositionedReads reads(calls, file.get(), std::size_t(before.st_size));
    LoadGuarded(load, reads, before, lease.held(), fileName);
}

}
