#pragma once

#include "platform/framefiles/LinuxFileCalls.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

// The file calls with some answers forced, the system's own for the rest:
// what a network file system's client or another process's lease would say,
// on a real file in a local folder. Its clocks stand still until a test moves
// them. Puts itself in place for its lifetime. For one thread only.
class FakeFileCalls final : public FrameFiles::LinuxFileCalls {
public:
    FakeFileCalls();
    ~FakeFileCalls() override;
    FakeFileCalls(const FakeFileCalls&) = delete;
    FakeFileCalls& operator=(const FakeFileCalls&) = delete;

    int open_for_reading(const char* path) override;
    int set_lease_signal(int fd, int signal) override;
    int set_lease(int fd, int type) override;
    int stat(int fd, bool fresh, struct statx& info) override;
    FrameFiles::FileSystemKind file_system_kind(int fd) override;
    // Passed to the system only on a real FUSE mount: elsewhere a direct read
    // would have to be aligned as no frame read is.
    int read_directly(int fd) override;
    ssize_t read_at(int fd, void* buffer, std::size_t size, off_t offset) override;
    std::chrono::nanoseconds monotonic_time() override;
    std::chrono::nanoseconds real_time() override;

    // Both clocks move on by `span`.
    void advance(std::chrono::nanoseconds span);

    // So many opens fail with EWOULDBLOCK, as while another process holds a
    // lease that keeps readers out; a negative count: every one.
    int opens_held_back = 0;
    // F_SETSIG fails with this errno.
    std::optional<int> signal_refusal;
    // F_SETLEASE F_RDLCK fails with this errno; 0 grants it without asking
    // the system, as a client holding a delegation would.
    std::optional<int> lease_answer;
    // The file system's kind.
    std::optional<FrameFiles::FileSystemKind> kind;
    // A direct read is refused with this errno, as by a FUSE mount without direct I/O.
    std::optional<int> direct_refusal;
    // A client's attribute cache: a stat that is not fresh answers what the
    // last fresh one (or the first one) said of that file.
    bool attribute_cache = false;
    // A system that names no mount in its statx answers.
    bool mount_ids = true;
    // A client that gives the modification time as the change time too, as
    // the FUSE clients of the tests' real shares do.
    bool change_time_is_modified = false;
    // Runs before the first read of the next file read, as another process
    // could at that moment; then it is cleared.
    std::function<void()> during_read;
    std::chrono::nanoseconds monotonic = std::chrono::hours(1);
    std::chrono::nanoseconds real;
    // The system's clocks instead, for a test beside a process that writes in real time.
    bool system_clocks = false;

    // Every call in order: "open", "signal", "lease", "stat", "fresh stat", "kind", "direct", "read".
    std::vector<std::string> calls;
    // Where each read began and how much it asked for, in order.
    struct Read {
        off_t offset;
        std::size_t size;
    };
    std::vector<Read> reads;

private:
    FrameFiles::LinuxFileCalls* m_previous;
    std::map<std::uint64_t, struct statx> m_cached;
};

}
