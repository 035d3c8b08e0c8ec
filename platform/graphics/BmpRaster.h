#pragma once

#include "platform/graphics/BmpReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace Graphics {

enum class RowOrder { BottomUp, TopDown };

// A colour table padded with black to every index a byte can hold: an index
// past the file's table reads black, and no lookup needs a bounds check.
using BmpPalette = std::array<TColor, 256>;

// The image a BMP decoder writes into. Decoders count rows in the order the
// file stores them; ImageRow() is the one place that turns that into the
// image's top-first order. Only the image's held part has pixels. The image
// may hold another picture's pixels when decoding starts, so every decoder
// sees that each held pixel is written or made black.
class BmpRaster {
public:
    BmpRaster(BmpImage& image, RowOrder order, const BmpPalette& palette)
        : m_image(image)
        , m_order(order)
        , m_palette(palette)
    {
    }

    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }
    int HeldWidth() const { return m_image.held_width; }
    int HeldHeight() const { return m_image.held_height; }

    // Rows must be below Height(). The mapping is its own inverse.
    int ImageRow(int fileRow) const { return m_order == RowOrder::TopDown ? fileRow : m_image.height - 1 - fileRow; }
    int FileRow(int imageRow) const { return ImageRow(imageRow); }

    // The held pixels of a row, empty when the row is not held.
    std::span<TColor> Row(int fileRow)
    {
        const int row = ImageRow(fileRow);
        if (row >= m_image.held_height)
            return {};
        const std::size_t width = std::size_t(m_image.held_width);
        return std::span<TColor>(m_image.pixels).subspan(std::size_t(row) * width, width);
    }

    // For decoders that set pixels one by one and may leave holes anywhere.
    void Clear()
    {
        std::fill(m_image.pixels.begin(), m_image.pixels.end(), clBlack);
        m_image.corner = clBlack;
    }
    void Put(int fileRow, int x, TColor color)
    {
        const std::span<TColor> row = Row(fileRow);
        if (std::size_t(x) < row.size())
            row[std::size_t(x)] = color;
        if (x == 0 && ImageRow(fileRow) == m_image.height - 1)
            m_image.corner = color;
    }

    const BmpPalette& Palette() const { return m_palette; }
    TColor Indexed(unsigned index) const { return index < m_palette.size() ? m_palette[index] : clBlack; }

private:
    BmpImage& m_image;
    RowOrder m_order;
    const BmpPalette& m_palette;
};

}
