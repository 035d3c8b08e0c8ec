#include "tests/support/PieceSource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Testing {

PieceSource::PieceSource(std::span<const std::uint8_t> file, Graphics::PieceCost cost)
    : m_file(file)
    , m_cost(cost)
{
}

std::span<const std::uint8_t> PieceSource::Bytes(std::size_t offset, std::size_t count)
{
    // Testing the offset first keeps the subtraction from wrapping. In a 100-byte file, 10 bytes
    // at 90 pass and 11 abort.
    if (offset > m_file.size() || count > m_file.size() - offset) {
        std::fprintf(stderr, "a piece past the end: %zu bytes at %zu of a %zu-byte file\n", count, offset,
                     m_file.size());
        std::abort();
    }
    // The new block replaces the last one, so a span from an earlier call is no longer valid.
    m_piece = std::make_unique<std::uint8_t[]>(count);
    std::copy_n(m_file.begin() + std::ptrdiff_t(offset), count, m_piece.get());
    m_asked += count;
    return {m_piece.get(), count};
}

}
