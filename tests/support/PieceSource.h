#pragma once

#include "platform/graphics/BmpSource.h"

#include <memory>
#include <span>

namespace Testing {

// A file's bytes handed out piece by piece, each in a block of its own exact
// size, so a decoder that reads past a piece it asked for trips the address
// sanitizer. A piece asked for past the end of the file aborts: the caller
// broke the source's contract, and a test or a fuzz run must stop there.
// Keeps the number of bytes asked for. Tells the decoder each piece costs
// `cost`.
class PieceSource final : public Graphics::BmpSource {
public:
    explicit PieceSource(std::span<const std::uint8_t> file, Graphics::PieceCost cost = Graphics::PieceCost::Bytes);

    std::size_t Size() const override { return m_file.size(); }
    std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t count) override;
    Graphics::PieceCost Cost() const override { return m_cost; }

    std::size_t Asked() const { return m_asked; }

private:
    std::span<const std::uint8_t> m_file;
    Graphics::PieceCost m_cost;
    std::unique_ptr<std::uint8_t[]> m_piece;
    std::size_t m_asked = 0;
};

}
