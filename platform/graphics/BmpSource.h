#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Graphics {

// Where a BMP decode gets the file's bytes: the whole file in memory, or an
// open file read piece by piece, so a decode bounded by a view reads only the
// parts it keeps.
class BmpSource {
public:
    virtual std::size_t Size() const = 0;
    // The `count` bytes at `offset`, which the caller keeps within Size().
    // They stay valid until the next call.
    virtual std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t count) = 0;

protected:
    ~BmpSource() = default;
};

}
