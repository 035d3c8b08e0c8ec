#include "tests/support/linux/BusyProcesses.h"

#include <chrono>

namespace Testing {

namespace {

constexpr std::chrono::minutes kLongest{5};

// Plain arithmetic between looks at the pipe: the time goes to the processor,
// not to system calls.
int Spin(OtherProcess::Child& child)
{
    child.ready();
    const auto end = std::chrono::steady_clock::now() + kLongest;
    volatile unsigned sink = 0;
    while (!child.told_to_finish(0) && std::chrono::steady_clock::now() < end) {
        for (unsigned i = 0; i < 1'000'000; ++i)
            sink = sink + i;
    }
    return 0;
}

}

BusyProcesses::BusyProcesses(int count)
{
    for (int i = 0; i < count; ++i) {
        m_children.push_back(std::make_unique<OtherProcess>(Spin));
        m_running = m_children.back()->wait_ready() && m_running;
    }
}

}
