#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Core {

inline constexpr char PathDelim = '/';

// The directory part of a path, up to and including its last delimiter.
std::string ExtractFilePath(const std::string& fileName);
std::string IncludeTrailingPathDelimiter(const std::string& path);
// True only for an existing regular file: a directory, FIFO or device of that
// name is not a file a reader could open without blocking.
bool FileExists(const std::string& fileName);
// The whole file. Raises EFOpenError ("Cannot open file <name>") when it
// cannot be opened as a regular file, EReadError when reading fails.
std::vector<std::uint8_t> ReadFileBytes(const std::string& fileName);

}
