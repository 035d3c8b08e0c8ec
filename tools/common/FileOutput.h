#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace Tools {

// Replaces the file with `bytes`; raises std::runtime_error naming the path on failure.
void WriteBinaryFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}
