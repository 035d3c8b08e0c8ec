#pragma once

#include <cstddef>

// The process's resident memory now and at its peak, from /proc/self/status.
struct MemoryStatus {
    std::size_t rss_kb = 0; // VmRSS
    std::size_t hwm_kb = 0; // VmHWM

    static MemoryStatus Now();
};
