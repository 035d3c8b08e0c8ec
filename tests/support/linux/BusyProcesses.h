#pragma once

#include "tests/support/linux/OtherProcess.h"

#include <memory>
#include <vector>

namespace Testing {

// A loaded machine, for as long as this lives: forked children that each keep
// a processor busy, as other programs' builds do. Each stops when told, when
// the test that made it ends or dies, or after a few minutes at most.
class BusyProcesses {
public:
    explicit BusyProcesses(int count);

    // Whether every child is running.
    bool running() const { return m_running; }

private:
    std::vector<std::unique_ptr<OtherProcess>> m_children;
    bool m_running = true;
};

}
