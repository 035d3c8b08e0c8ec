#pragma once

#include "platform/framefiles/GuardedFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Testing {

using Bytes = std::vector<std::uint8_t>;

// What a read passed over in silence for now is told by.
inline const std::string kWaits = "(waits)";

// `size` bytes, no two neighbours alike, different for each seed.
Bytes Pattern(std::size_t size, std::uint8_t seed);

// The outcome of `read` on the open file, once finished: "loaded", the
// error's message, or kWaits when passed over.
std::string ReadInPieces(const std::string& path, const std::function<void(FrameFiles::GuardedFile&)>& read);

// A folder of its own for each test of the guarded read, removed afterwards.
class FrameFolder : public testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes);
    static Bytes Contents(const std::string& path);
    // The file's bytes, the message of the "Cannot open file" that refused
    // it, or kWaits where the read was passed over in silence for now.
    std::variant<Bytes, std::string> Read(const std::string& path);

    TemporaryFolder folder { "framefiles" };
};

}
