#pragma once

#include "platform/core/LinuxFileCalls.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

// The file calls with some answers forced, the system's own for the rest:
// what a network file system's client or another process's lease would say,
// on a real file in a local folder. Puts itself in place for its lifetime.
// For one thread only.
class FakeFileCalls final : public Core::LinuxFileCalls {
public:
    FakeFileCalls();
    ~FakeFileCalls() override;
    FakeFileCalls(const FakeFileCalls&) = delete;
    FakeFileCalls& operator=(const FakeFileCalls&) = delete;

    int open_for_reading(const char* path) override;
    int set_lease_signal(int fd, int signal) override;
    int set_lease(int fd, int type) override;
    bool on_network_file_system(int fd) override;
    ssize_t read(int fd, void* buffer, std::size_t size) override;
    ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;

    // So many opens fail with EWOULDBLOCK, as while another process holds a
    // lease that keeps readers out; a negative count: every one.
    int opens_held_back = 0;
    // F_SETSIG fails with this errno.
    std::optional<int> signal_refusal;
    // F_SETLEASE F_RDLCK fails with this errno; 0 grants it without asking
    // the system, as a client holding a delegation would.
    std::optional<int> lease_answer;
    // The file system's kind.
    std::optional<bool> network;
    // Runs before the first read (or positioned read) of the next file read,
    // as another process could at that moment; then it is cleared.
    std::function<void()> during_read;

    // Every call in order: "open", "signal", "lease", "unlease", "kind", "read",
    // "pread".
    std::vector<std::string> calls;

private:
    Core::LinuxFileCalls* m_previous;
    bool m_forced_lease_held = false;
};

}
