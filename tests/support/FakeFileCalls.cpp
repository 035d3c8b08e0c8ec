/*
 * Stands in for the system's file calls while a test runs, logging each call before answering it.
 * A call gives its forced answer if the test has set one, with errno set as the system would;
 * otherwise it goes on to the system's own implementation. The constructor installs the object and
 * the destructor puts the earlier one back, so nested fakes must go in reverse order.
 */
#include "tests/support/FakeFileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <utility>

namespace Testing {

FakeFileCalls::FakeFileCalls()
    : m_previous(Core::SetFileCalls(this))
{
}

FakeFileCalls::~FakeFileCalls() { Core::SetFileCalls(m_previous); }

int FakeFileCalls::open_for_reading(const char* path)
{
    calls.push_back("open");
    if (opens_held_back != 0) {
        // A positive count runs down, so 2 fails two opens and lets the third through; a negative
        // one is never changed and so never runs out.
        if (opens_held_back > 0)
            --opens_held_back;
        errno = EWOULDBLOCK;
        return -1;
    }
    return Core::SystemFileCalls().open_for_reading(path);
}

int FakeFileCalls::set_lease_signal(int fd, int signal)
{
    calls.push_back("signal");
    if (signal_refusal) {
        errno = *signal_refusal;
        return -1;
    }
    return Core::SystemFileCalls().set_lease_signal(fd, signal);
}

int FakeFileCalls::set_lease(int fd, int type)
{
    calls.push_back(type == F_UNLCK ? "unlease" : "lease");
    // A lease granted by force was never taken from the system, so its release is answered here
    // too. The exchange clears the flag, and a second release reaches the system.
    if (type == F_UNLCK && std::exchange(m_forced_lease_held, false))
        return 0;
    if (type != F_UNLCK && lease_answer) {
        m_forced_lease_held = *lease_answer == 0;
        errno = *lease_answer;
        return m_forced_lease_held ? 0 : -1;
    }
    return Core::SystemFileCalls().set_lease(fd, type);
}

bool FakeFileCalls::on_network_file_system(int fd)
{
    calls.push_back("kind");
    return network ? *network : Core::SystemFileCalls().on_network_file_system(fd);
}

ssize_t FakeFileCalls::read(int fd, void* buffer, std::size_t size)
{
    calls.push_back("read");
    // The hook is emptied before it runs, so a read made from inside it does not start it again.
    if (during_read)
        std::exchange(during_read, nullptr)();
    return Core::SystemFileCalls().read(fd, buffer, size);
}

ssize_t FakeFileCalls::pread(int fd, void* buffer, std::size_t size, off_t offset)
{
    calls.push_back("pread");
    if (during_read)
        std::exchange(during_read, nullptr)();
    return Core::SystemFileCalls().pread(fd, buffer, size, offset);
}

}
