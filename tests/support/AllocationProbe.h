#pragma once

#include <cstddef>
#include <vector>

namespace Testing {

// Counts the plain heap allocations made while it lives, on any thread, with
// their bytes and the largest, and keeps the sizes of the first few. The counting operators new and delete are defined in
// AllocationProbe.cpp: a test program linking test_allocation_probe has every
// allocation pass through them. One probe at a time.
class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::size_t Count() const;
    std::size_t Bytes() const;
    std::size_t Largest() const;
    // The sizes of the first kKeptSizes allocations, in order.
    std::vector<std::size_t> Sizes() const;

    static constexpr std::size_t kKeptSizes = 64;
};

}
