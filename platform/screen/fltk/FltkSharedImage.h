#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/screen/Bounds.h"

#include <memory>

namespace Screen {

// Puts a part of a bitmap into the drawable the toolkit is drawing on. Where
// the server shares memory with us, the pixels are written into a segment it
// reads, and only a short request crosses the connection; elsewhere (a remote
// display, a server without the extension, a segment it cannot attach, a
// visual other than 8 bits a channel) they travel through the connection as
// before. The segment is kept at the bitmap's size from put to put, and is
// written only once the server has taken the last picture from it.
class FltkSharedImage {
public:
    FltkSharedImage();
    ~FltkSharedImage();
    FltkSharedImage(const FltkSharedImage&) = delete;
    FltkSharedImage& operator=(const FltkSharedImage&) = delete;

    // Only inside the toolkit's drawing; `area` is in the bitmap's pixels and
    // lands at the same place in the drawable.
    void put(const Graphics::TBitmap& bitmap, const Bounds& area);
    // Whether the last put went through shared memory.
    bool shared() const { return m_shared; }

private:
    class Segment;

    bool fit_segment(int width, int height);

    std::unique_ptr<Segment> m_segment;
    bool m_refused = false; // the server cannot share memory with us
    bool m_shared = false;
};

}
