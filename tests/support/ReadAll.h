#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Testing {

// The whole file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);

}
