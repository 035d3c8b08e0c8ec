#pragma once

#include <functional>
#include <sys/types.h>

namespace Testing {

// Another program doing something to a file while the test reads it: a
// forked child that runs `body`, says when it is ready and holds on until the
// test tells it to finish. `body` runs in the child of a process with threads,
// so it makes only plain system calls; what it returns is the child's exit
// code. However the test ends, the child is told to finish and waited for.
class OtherProcess {
public:
    class Child {
    public:
        // Tells the test that the child is ready.
        void ready();
        // Whether the test said finish within `timeoutMs` (negative: waits for it).
        bool told_to_finish(int timeoutMs);

    private:
        friend class OtherProcess;
        int m_ready = -1;
        int m_finish = -1;
    };

    explicit OtherProcess(const std::function<int(Child&)>& body);
    ~OtherProcess();
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // Waits until the child is ready; false when it ended, or failed to start, first.
    bool wait_ready();
    // Tells the child to finish and waits for it: its exit code, -1 when it
    // did not exit by itself.
    int finish();

private:
    pid_t m_pid = -1;
    int m_ready = -1;
    int m_finish = -1;
};

}
