#pragma once

#include <cstddef>

namespace Testing {

// Counts the plain heap allocations made while it lives, on any thread, and
// remembers the largest. The counting operators new and delete are defined in
// AllocationProbe.cpp: a test program linking test_allocation_probe has every
// allocation pass through them. One probe at a time.
class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::size_t Count() const;
    std::size_t Largest() const;
};

}
