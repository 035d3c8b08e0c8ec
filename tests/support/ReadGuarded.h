#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

// The whole file read through the guard a frame is read through, with its
// errors and its silent EAbort; `bytes` keeps its storage from read to read.
void ReadGuarded(const std::string& path, std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadGuarded(const std::string& path);

}
