/*
 * Replaces the system's file calls and clocks for a test, logging the file calls but not the clock
 * readings. File calls mostly reach the real file, with forced refusals answered before the system
 * is asked and stat answers altered afterwards. Time is two stored values that advance moves
 * together, unless the system's clocks are chosen. The earlier calls are put back on destruction.
 */
#include "tests/support/linux/FakeFileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <utility>

namespace Testing {

FakeFileCalls::FakeFileCalls()
    : real(FrameFiles::SystemFileCalls().real_time())
    , m_previous(FrameFiles::SetFileCalls(this))
{
}

FakeFileCalls::~FakeFileCalls() { FrameFiles::SetFileCalls(m_previous); }

void FakeFileCalls::advance(std::chrono::nanoseconds span)
{
    monotonic += span;
    real += span;
}

std::chrono::nanoseconds FakeFileCalls::monotonic_time()
{
    return system_clocks ? FrameFiles::SystemFileCalls().monotonic_time() : monotonic;
}

std::chrono::nanoseconds FakeFileCalls::real_time()
{
    return system_clocks ? FrameFiles::SystemFileCalls().real_time() : real;
}

int FakeFileCalls::open_for_reading(const char* path)
{
    calls.push_back("open");
    if (opens_held_back != 0) {
        if (opens_held_back > 0)
            --opens_held_back;
        errno = EWOULDBLOCK;
        return -1;
    }
    return FrameFiles::SystemFileCalls().open_for_reading(path);
}

int FakeFileCalls::set_lease_signal(int fd, int signal)
{
    calls.push_back("signal");
    if (signal_refusal) {
        errno = *signal_refusal;
        return -1;
    }
    return FrameFiles::SystemFileCalls().set_lease_signal(fd, signal);
}

int FakeFileCalls::set_lease(int fd, int type)
{
    calls.push_back("lease");
    // The forced answer serves every type, F_UNLCK included, and 0 means success.
    if (lease_answer) {
        errno = *lease_answer;
        return *lease_answer == 0 ? 0 : -1;
    }
    return FrameFiles::SystemFileCalls().set_lease(fd, type);
}

int FakeFileCalls::stat(int fd, bool fresh, struct statx& info)
{
    calls.push_back(fresh ? "fresh stat" : "stat");
    // The system is asked even when a cached answer will be given, because its inode number is the
    // key to the cache.
    const int result = FrameFiles::SystemFileCalls().stat(fd, fresh, info);
    if (result == 0 && !mount_ids)
        info.stx_mask &= ~STATX_MNT_ID;
    if (result == 0 && change_time_is_modified)
        info.stx_ctime = info.stx_mtime;
    if (result != 0 || !attribute_cache)
        return result;
    // The first answer for an inode is stored after the changes above and a fresh one overwrites
    // it. If a file of 10 bytes grows to 20, a plain stat still says 10 until a fresh one says 20,
    // and plain ones then follow.
    auto [cached, first] = m_cached.try_emplace(info.stx_ino, info);
    if (fresh)
        cached->second = info;
    info = cached->second;
    return result;
}

FrameFiles::FileSystemKind FakeFileCalls::file_system_kind(int fd)
{
    calls.push_back("kind");
    return kind ? *kind : FrameFiles::SystemFileCalls().file_system_kind(fd);
}

int FakeFileCalls::read_directly(int fd)
{
    calls.push_back("direct");
    if (direct_refusal) {
        errno = *direct_refusal;
        return -1;
    }
    auto& system = FrameFiles::SystemFileCalls();
    // The system's own kind decides here, not a forced one, so a local file posing as FUSE gets a
    // plain success and its reads stay ordinary.
    return system.file_system_kind(fd) == FrameFiles::FileSystemKind::fuse ? system.read_directly(fd) : 0;
}

ssize_t FakeFileCalls::read_at(int fd, void* buffer, std::size_t size, off_t offset)
{
    calls.push_back("read");
    // The request is recorded as asked, before the hook runs, whatever number of bytes the read
    // then returns.
    reads.push_back({offset, size});
    if (during_read)
        std::exchange(during_read, nullptr)();
    return FrameFiles::SystemFileCalls().read_at(fd, buffer, size, offset);
}

}
