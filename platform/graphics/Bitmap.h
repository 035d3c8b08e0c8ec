#pragma once

#include "platform/graphics/BmpReader.h"
#include "platform/graphics/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Graphics {

class TCanvas;

enum class TTransparentMode { tmAuto, tmFixed };

// A bitmap in the screen's pixel format: one TColor per pixel, rows top first.
// One loaded for a view holds only the top-left part the view can show: its
// pixels, scan lines and canvas reach no further, while its size and
// automatic transparent colour stay the picture's own.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }
    bool Empty() const { return m_image.width == 0 || m_image.height == 0; }
    int HeldWidth() const { return m_image.held_width; }
    int HeldHeight() const { return m_image.held_height; }
    // New pixels are black; held pixels inside the new size are kept. The
    // whole new size is held.
    void SetSize(int width, int height);

    TColor Pixel(int x, int y) const { return m_image.pixels[index(x, y)]; }
    void SetPixel(int x, int y, TColor color) { m_image.pixels[index(x, y)] = color; }
    std::span<TColor> ScanLine(int y) { return {m_image.pixels.data() + index(0, y), std::size_t(m_image.held_width)}; }
    std::span<const TColor> ScanLine(int y) const
    {
        return {m_image.pixels.data() + index(0, y), std::size_t(m_image.held_width)};
    }

    // Created on first use; its device context draws into this bitmap.
    TCanvas* Canvas();

    // In automatic mode the bottom-left pixel, held or not; choosing any colour other than
    // clDefault makes the mode fixed.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return m_transparent_mode; }
    void SetTransparentMode(TTransparentMode mode);

    // Replaces size and pixels only when the whole file decoded; raises the
    // reader's EReadError or EInvalidGraphic otherwise.
    void LoadFromBytes(std::span<const std::uint8_t> file);

    // Takes a decoded image whole, leaving this bitmap as one just loaded from
    // that file would be: automatic transparency, and the canvas (if made)
    // back to its starting brush and pen. The old image goes back to `image`,
    // so a caller decoding frame after frame into one image and handing it
    // here allocates nothing once both buffers have grown.
    void TakePixels(BmpImage& image);

    // Called after pixels or transparency settings changed through this object.
    std::function<void()> OnChange;
    void Changed();

private:
    std::size_t index(int x, int y) const
    {
        return std::size_t(y) * std::size_t(m_image.held_width) + std::size_t(x);
    }
    bool holdsCorner() const { return m_image.held_height == m_image.height && m_image.held_width > 0; }

    // Its `corner` is the bottom-left pixel as loaded, for when it is not held.
    BmpImage m_image;
    std::unique_ptr<TCanvas> m_canvas;
    TColor m_transparent_color = clDefault;
    TTransparentMode m_transparent_mode = TTransparentMode::tmAuto;
};

}
