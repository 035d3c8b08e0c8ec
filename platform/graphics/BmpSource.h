#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Graphics {

// What reading a piece costs most: copying its bytes (from memory or a disk of
// this machine), or the round trip to the server that holds them (shared
// storage), where a few big pieces cost less than many small ones.
enum class PieceCost { Bytes, RoundTrip };

// Where a BMP decode gets the file's bytes: the whole file in memory, or an
// open file read piece by piece, so a decode bounded by a view reads only the
// parts it keeps.
class BmpSource {
public:
    virtual std::size_t Size() const = 0;
    // The `count` bytes at `offset`, which the caller keeps within Size().
    // They stay valid until the next call.
    virtual std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t count) = 0;
    virtual PieceCost Cost() const = 0;

protected:
    ~BmpSource() = default;
};

}
