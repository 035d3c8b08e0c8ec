#pragma once

#include "platform/core/StreamErrors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Graphics {

// Little-endian reads over a BMP file's bytes. Fixed-size reads past the end
// raise Core::EReadError; UpTo() hands back whatever is left, for pixel data
// that may be cut short. Nothing is ever read outside the span.
class BmpByteReader {
public:
    explicit BmpByteReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    // A position past the end leaves nothing to read.
    void Seek(std::size_t position) { m_position = std::min(position, m_bytes.size()); }

    std::span<const std::uint8_t> Bytes(std::size_t count)
    {
        if (count > Remaining())
            throw Core::EReadError(Core::SReadError);
        return Take(count);
    }
    std::span<const std::uint8_t> UpTo(std::size_t count) { return Take(std::min(count, Remaining())); }
    void Skip(std::size_t count) { Bytes(count); }

    std::uint8_t U8() { return Bytes(1)[0]; }
    std::uint16_t U16()
    {
        const auto b = Bytes(2);
        return std::uint16_t(b[0] | b[1] << 8);
    }
    std::uint32_t U32()
    {
        const auto b = Bytes(4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

private:
    std::span<const std::uint8_t> Take(std::size_t count)
    {
        const auto taken = m_bytes.subspan(m_position, count);
        m_position += count;
        return taken;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

}
