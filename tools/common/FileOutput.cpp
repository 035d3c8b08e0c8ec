/*
 * Writes a block of bytes to disk in one go.
 */
#include "tools/common/FileOutput.h"

#include <fstream>
#include <stdexcept>

namespace Tools {

void WriteBinaryFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes buffered bytes, so the check must follow it to catch a late write failure.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}
