/*
 * Reads a file into memory through stream buffer iterators, unformatted; a stream that did not
 * open yields an empty range.
 */
#include "tests/support/ReadAll.h"

#include <fstream>
#include <iterator>

namespace Testing {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}
