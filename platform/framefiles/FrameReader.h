#pragma once

#include "platform/graphics/BmpReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FrameFiles {

// The read of a frame file, and the policy of how it is read: opened as a
// GuardedFile, so what is decoded is one whole version of it; nothing read of
// a file bigger than any picture the reader takes; one of up to 64 KiB read
// whole with its first piece; a bigger one read in the pieces the view's
// corner needs, few and large on shared storage, where each read is a round
// trip. The storage of the pieces is kept from read to read, so frames of one
// size read without allocating once it has grown.
class FrameReader {
public:
    // Decodes the frame file at `path` into `image`, keeping only what `view`
    // shows. Raises what GuardedFile raises (Core::EFOpenError for a file that
    // cannot be read whole, Core::EAbort for a frame not known to be whole
    // yet: the next read decides) and what the decoder raises
    // (Core::EReadError, Graphics::EInvalidGraphic); `image` is scratch then.
    void read(const std::string& path, Graphics::BmpView view, Graphics::BmpImage& image);

private:
    std::vector<std::uint8_t> m_bytes;
};

}
