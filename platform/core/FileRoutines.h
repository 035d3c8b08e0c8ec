#pragma once

#include "platform/core/PositionedFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// The whole file, read as a GuardedFile. Raises EFOpenError ("Cannot open
// file <name>") when it cannot be opened as a regular file or is being
// written: another process has it open for writing, where the system can tell
// (on Linux, a read lease refused on a disk of this machine), or it changed
// while it was read, where it cannot. EAbort, the silent one, for a frame not
// known to be whole yet (see GuardedFile). EReadError when reading fails or
// the file holds more than `limit` bytes, which is never read or allocated.
// Once the read has begun, a writer that opens the file waits until it is
// done, wherever the system can make it.
std::vector<std::uint8_t> ReadFileBytes(const std::string& fileName, std::size_t limit);
// The same into `bytes`, whose storage is reused when it is big enough: a
// caller that reads file after file of one size allocates only once. After a
// failure `bytes` holds nothing of use.
void ReadFileBytes(const std::string& fileName, std::size_t limit, std::vector<std::uint8_t>& bytes);
// Opens the file as ReadFileBytes does and hands it to `load`, which reads
// the pieces it needs, with the same errors. One guard holds for every piece:
// a writer waits until `load` returns, and where the system cannot make it
// wait, a file that changed meanwhile raises EFOpenError, whatever `load`
// made of the bytes it got. A load may say what size the file should have
// (PositionedFile::expect_size).
void ReadFileAt(const std::string& fileName, std::size_t limit, PositionedFile::Load& load);

}
