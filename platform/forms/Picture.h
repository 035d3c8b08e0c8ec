#pragma once

#include "platform/framefiles/FrameReader.h"
#include "platform/graphics/BmpReader.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Graphics {
class TBitmap;
}

namespace Forms {

class TControl;

// The graphic an image shows. Only bitmaps are known.
class TPicture {
public:
    // A picture shown by `view` (unscaled from its top-left corner, clipped to
    // its size) reads from a file only the part the view's size can show, and
    // every change of its graphic invalidates the view; one without a view
    // reads files whole.
    explicit TPicture(TControl* view = nullptr);
    ~TPicture();

    // Made empty on first use when the picture has none.
    Graphics::TBitmap* Bitmap();
    bool Empty() const;

    // Picks the reader by the extension, regardless of case (".bmp"). The
    // old graphic is replaced only when the load succeeded. The bitmap stays
    // the same object from load to load and takes the new pixels, so frames
    // of one size load without allocating.
    void LoadFromFile(const std::string& fileName);
    // A graphic stored with a form: its class name and its file's bytes.
    void LoadFromStoredData(const std::string& className, std::span<const std::uint8_t> data);

private:
    void assign(std::unique_ptr<Graphics::TBitmap> bitmap);

    TControl* m_view;
    std::unique_ptr<Graphics::TBitmap> m_bitmap;
    // The frame files' reader and the spare pixels it decodes into: their
    // storage is reused by the next load, and the spare trades buffers with
    // the bitmap only once a decode has succeeded.
    FrameFiles::FrameReader m_frames;
    Graphics::BmpImage m_spare;
};

}
