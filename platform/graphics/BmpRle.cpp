#include "platform/graphics/BmpRle.h"

#include <algorithm>

namespace Graphics {

namespace {

enum Escape : unsigned { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

// Walks the stream pair by pair. x never goes past the width: everything to
// the right of the row is clipped anyway, and this keeps long runs from
// overflowing it. Every step consumes input, so the walk always ends.
class RleDecoder {
public:
    RleDecoder(BmpByteReader& reader, BmpRaster& raster, RleDepth depth)
        : m_reader(reader)
        , m_raster(raster)
        , m_depth(depth)
    {
    }

    void Run()
    {
        while (m_row < m_raster.Height() && m_reader.Remaining() >= 2) {
            const unsigned count = m_reader.U8();
            const unsigned value = m_reader.U8();
            if (count > 0)
                Repeat(count, value);
            else if (!Escaped(value))
                return;
        }
    }

private:
    // False when the image ends here.
    bool Escaped(unsigned code)
    {
        switch (code) {
        case kEndOfLine:
            ++m_row;
            m_x = 0;
            return true;
        case kEndOfBitmap:
            return false;
        case kDelta:
            return Moved();
        default:
            Literal(code);
            return true;
        }
    }

    bool Moved()
    {
        if (m_reader.Remaining() < 2)
            return false;
        const int right = m_reader.U8();
        const int up = m_reader.U8();
        m_x = std::min(m_x + right, m_raster.Width());
        m_row += up;
        return true;
    }

    void Repeat(unsigned count, unsigned value)
    {
        for (unsigned i = 0; i < count; ++i)
            Put(m_depth == RleDepth::Eight ? value : Nibble(value, i));
    }

    // Literal pixels fill whole bytes and then pad to a 16-bit boundary.
    void Literal(unsigned count)
    {
        const std::size_t size = m_depth == RleDepth::Eight ? count : (count + 1) / 2;
        const auto bytes = m_reader.UpTo(size);
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t at = m_depth == RleDepth::Eight ? i : i / 2;
            if (at >= bytes.size())
                return;
            Put(m_depth == RleDepth::Eight ? bytes[at] : Nibble(bytes[at], i));
        }
        m_reader.UpTo(size % 2);
    }

    static unsigned Nibble(unsigned byte, unsigned i) { return i % 2 == 0 ? byte >> 4 : byte & 0x0F; }

    void Put(unsigned index)
    {
        if (m_x < m_raster.Width())
            m_raster.Put(m_row, m_x++, m_raster.Indexed(index));
    }

    BmpByteReader& m_reader;
    BmpRaster& m_raster;
    RleDepth m_depth;
    int m_row = 0;
    int m_x = 0;
};

}

void DecodeRle(BmpByteReader& reader, BmpRaster& raster, RleDepth depth)
{
    // Moves and an early end leave holes anywhere, so everything starts black.
    // The whole stream is walked even when few rows are held: where a row
    // starts is known only from the rows before it, and the bottom-left pixel
    // may come last.
    raster.Clear();
    RleDecoder(reader, raster, depth).Run();
}

}
