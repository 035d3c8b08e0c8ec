#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz target's entry: called by libFuzzer in the fuzz build, and by the
// corpus replay in the normal and sanitizer builds. Returns 0; a fault aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
