#pragma once

#include <cstddef>
#include <vector>

namespace Bench {

// Every plain operator new of the program is counted (the counting operators
// are defined in AllocationCounter.cpp, linked only into this benchmark).
struct AllocationCount {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
};

AllocationCount Allocations();

// Between StartRecording and StopRecording the size of each block is kept
// (the first 64), to tell in the table which allocations a tick makes.
void StartRecording();
std::vector<std::size_t> StopRecording();

}
