#include "platform/framefiles/GuardedFile.h"

#include "platform/core/Abort.h"
#include "platform/core/StreamErrors.h"
#include "platform/framefiles/LinuxFileCalls.h"
#include "platform/framefiles/LinuxFileSystems.h"
#include "platform/framefiles/LinuxFrameSettling.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace FrameFiles {

namespace {

// What is remembered from one read to the next, for the thread that reads
// (frames are read on the UI thread), and only through the calls it was
// learnt through.
struct Remembered {
    unsigned generation = ~0U;
    LinuxFileSystems file_systems;
    LinuxFrameSettling settling;
};

Remembered& Memory()
{
    thread_local Remembered remembered;
    if (remembered.generation != FileCallsGeneration()) {
        remembered = Remembered();
        remembered.generation = FileCallsGeneration();
    }
    return remembered;
}

// A refusal of `fileName`: it is reported, so its waits start afresh.
Core::EFOpenError Refused(const std::string& fileName)
{
    Memory().settling.forget(fileName);
    return Core::FileOpenError(fileName);
}

// `fileName` changed while it was read. Where nothing kept writers out that
// is no writer holding it open: one wrote it or renamed another onto it
// meanwhile (what was read may be the old file, whole), and its settling from
// the change on decides, in silence.
[[noreturn]] void ChangedMeanwhile(bool unguarded, const std::string& fileName)
{
    if (unguarded)
        throw Core::EAbort();
    throw Refused(fileName);
}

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
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

constexpr auto kLeaseBreakWait = std::chrono::milliseconds(20);
constexpr auto kLeaseBreakPoll = std::chrono::milliseconds(2);

// Non-blocking, so a FIFO swapped in after the existence test cannot hang us.
// With it an open fails with EWOULDBLOCK while another process holds a lease
// that keeps readers out (a file server holds them for its clients) and asks
// that process to give it up: one that does so at once is waited for, for a
// small part of a tick (tried once more at least, however late this thread
// runs). One that does not is given the next tick, as a file server recalling
// a client's oplock or delegation takes longer than this; only if the frame
// is still held back then is the holder reported.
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
    if (fd < 0 && errno == EWOULDBLOCK && Memory().settling.first_hold_back(fileName))
        throw Core::EAbort();
    if (fd < 0)
        throw Refused(fileName);
    return fd;
}

enum class LeaseAnswer { held, writer, none };

// A read lease on the open file, held until it is closed. The system grants
// one only while no process has the file open for writing, and while it is
// held a writer's open waits until it is released: a frame is never read
// while another program writes it. Only on a disk of this machine: on shared
// storage writers the lease never hears of write all the same.
// Contracts: no part of the program installs a SIGURG handler (the break's
// signal must stay ignored), and a read ends well within the system's
// lease-break time (/proc/sys/fs/lease-break-time, 45 s by default); past it
// the system would let the writer in during the read.
LeaseAnswer TakeReadLease(LinuxFileCalls& calls, int fd)
{
    // A writer's open announces the lease break with a signal. SIGURG is
    // ignored unless someone installs a handler, so the announcement neither
    // ends nor interrupts the process; the default (SIGIO) would end it, so
    // without SIGURG no lease is taken.
    if (calls.set_lease_signal(fd, SIGURG) != 0)
        return LeaseAnswer::none;
    if (calls.set_lease(fd, F_RDLCK) == 0)
        return LeaseAnswer::held;
    // Any other refusal (a file of another user, a file system without
    // leases) tells nothing of writers.
    return errno == EAGAIN ? LeaseAnswer::writer : LeaseAnswer::none;
}

GuardedFile::Sample SampleOf(const struct statx& info)
{
    auto ns = [](const statx_timestamp& time) { return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return { (std::uint64_t(info.stx_dev_major) << 32) | info.stx_dev_minor, info.stx_ino, info.stx_size,
        ns(info.stx_mtime), ns(info.stx_ctime) };
}

// How far the server's clock runs ahead of ours, by what `sample` adds to
// what was seen on its mount. Learnt from change times alone, which the
// server stamps by its own clock, and only where the client is seen to give
// them: a modification time can be set to anything, and one set ahead would
// make every file written on the mount look old. A change time is no later
// than the server's clock was when it was seen; still, one alone (a clock
// stepped back since) moves the lead by no more than the clock tolerance,
// too little to make a frame just written look settled.
std::chrono::nanoseconds LearntAhead(LinuxFileSystems::Mount& mount, const GuardedFile::Sample& sample,
                                     std::chrono::nanoseconds realNow)
{
    mount.change_times_shown = mount.change_times_shown || sample.changed_ns != sample.modified_ns;
    const auto seen = std::chrono::nanoseconds(sample.changed_ns) - realNow;
    mount.ahead =
        std::clamp<std::chrono::nanoseconds>(seen, mount.ahead, mount.ahead + LinuxFrameSettling::kClockTolerance);
    return mount.change_times_shown ? mount.ahead : std::chrono::nanoseconds {};
}

}

GuardedFile::GuardedFile(const std::string& fileName)
    : m_file_name(fileName)
{
    LinuxFileCalls& calls = CurrentFileCalls();
    FileDescriptor file(OpenForReading(calls, fileName));
    // The lease first: what is seen of the file after it is granted holds
    // until it is closed.
    const LeaseAnswer lease = TakeReadLease(calls, file.get());
    struct statx info {};
    if (calls.stat(file.get(), false, info) != 0 || !S_ISREG(info.stx_mode))
        throw Refused(fileName);
    LinuxFileSystems::Mount& mount = Memory().file_systems.mount_of(calls, file.get(), info);
    m_shared = mount.kind != FileSystemKind::local;
    // A network client refuses every lease its server has not delegated,
    // writer or not.
    if (lease == LeaseAnswer::writer && !m_shared)
        throw Refused(fileName);
    m_checked = lease != LeaseAnswer::held || m_shared;
    if (m_checked) {
        // A frame being waited for is looked at on the server, so that the
        // wait sees the writer's progress as it is. Another is taken as the
        // open found it, though a client may have kept that a while: the
        // fresh look after the read covers all the time since it was
        // fetched, and a change then is found there and waited out. A
        // finished frame costs one round trip fewer.
        if (m_shared && Memory().settling.waiting_for(fileName) && calls.stat(file.get(), true, info) != 0)
            throw Refused(fileName);
        m_before = SampleOf(info);
        const auto realNow = calls.real_time();
        const auto still = Memory().settling.held_still(fileName, m_before, calls.monotonic_time(),
                                                        realNow + LearntAhead(mount, m_before, realNow));
        if (still < LinuxFrameSettling::kSettlingSpan)
            throw Core::EAbort();
        m_long_still = still >= LinuxFrameSettling::kStallSpan;
    }
    m_size = info.stx_size;
    // A load reads the pieces it shows: read-ahead would fetch the rest, which
    // on shared storage is most of a large frame, over the network.
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_RANDOM);
    // Through the page cache a FUSE daemon is asked for whole pages, and one
    // that reads its server until the piece is full then asks once more past
    // the end of the file: read directly, each read asks for just its bytes.
    // Where the mount refuses, reads go through the cache as before.
    if (mount.kind == FileSystemKind::fuse)
        calls.read_directly(file.get());
    m_handle = file.release();
}

GuardedFile::~GuardedFile()
{
    // Closing gives the lease back.
    if (m_handle >= 0)
        ::close(int(m_handle));
}

void GuardedFile::read_at(std::uint64_t offset, std::uint8_t* buffer, std::size_t size)
{
    LinuxFileCalls& calls = CurrentFileCalls();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = calls.read_at(int(m_handle), buffer + done, size - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Memory().settling.forget(m_file_name);
            throw Core::EReadError(Core::SReadError);
        }
        // Shorter than it was when opened: cut by someone meanwhile.
        if (got == 0)
            ChangedMeanwhile(m_checked, m_file_name);
        done += std::size_t(got);
    }
}

void GuardedFile::expect_size(std::uint64_t size) const
{
    // Remembered as it is: the wait for the writer goes on next time.
    if (m_checked && m_size < size && !m_long_still)
        throw Core::EAbort();
}

void GuardedFile::finish()
{
    if (m_checked) {
        // Fetched fresh where the client's cache would hide a change made on
        // the server during the read.
        struct statx after {};
        if (CurrentFileCalls().stat(int(m_handle), m_shared, after) != 0)
            throw Refused(m_file_name);
        if (SampleOf(after) != m_before)
            ChangedMeanwhile(m_checked, m_file_name);
    }
    Memory().settling.forget(m_file_name);
}

}
