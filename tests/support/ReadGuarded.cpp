/*
 * Reads a whole file through GuardedFile, either into a caller's vector or into a new one.
 */
#include "tests/support/ReadGuarded.h"

#include "platform/framefiles/GuardedFile.h"

namespace Testing {

void ReadGuarded(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    FrameFiles::GuardedFile file(path);
    // The resize comes before the read, so if a later step throws, the vector already has its new
    // size.
    bytes.resize(std::size_t(file.size()));
    file.read_at(0, bytes.data(), bytes.size());
    file.finish();
}

std::vector<std::uint8_t> ReadGuarded(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    ReadGuarded(path, bytes);
    return bytes;
}

}
