#pragma once

#include <string>

namespace Core {

// '/' on Linux, '\\' on Windows.
extern const char PathDelim;

// The running executable's full path, as the system reports it (UTF-8).
std::string RunningExecutable();

// The directory part of a path, up to and including its last delimiter.
std::string ExtractFilePath(const std::string& fileName);
std::string IncludeTrailingPathDelimiter(const std::string& path);
// True only for an existing regular file: a directory, FIFO or device of that
// name is not a file a reader could open without blocking.
bool FileExists(const std::string& fileName);

}
