#pragma once

#include "platform/graphics/BmpReader.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace Graphics {

enum class RowOrder { BottomUp, TopDown };

// The image a BMP decoder writes into. Decoders count rows in the order the
// file stores them; Row() is the one place that turns that into the image's
// top-first order.
class BmpRaster {
public:
    BmpRaster(BmpImage& image, RowOrder order, std::vector<TColor> palette)
        : m_image(image)
        , m_order(order)
        , m_palette(std::move(palette))
    {
    }

    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }

    // fileRow must be below Height().
    std::span<TColor> Row(int fileRow)
    {
        const int row = m_order == RowOrder::TopDown ? fileRow : m_image.height - 1 - fileRow;
        const std::size_t width = std::size_t(m_image.width);
        return std::span<TColor>(m_image.pixels).subspan(std::size_t(row) * width, width);
    }

    // An index past the colour table is black, not whatever follows the table.
    TColor Indexed(unsigned index) const { return index < m_palette.size() ? m_palette[index] : clBlack; }

private:
    BmpImage& m_image;
    RowOrder m_order;
    std::vector<TColor> m_palette;
};

}
