#include "platform/graphics/BmpReader.h"

#include "platform/core/StreamErrors.h"
#include "platform/graphics/BmpByteReader.h"
#include "platform/graphics/BmpRaster.h"
#include "platform/graphics/BmpRle.h"
#include "platform/graphics/BmpSource.h"
#include "platform/graphics/GraphicErrors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Graphics {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kMasksInHeaderSize = 52;
constexpr std::uint32_t kAlphaMaskHeaderSize = 56;
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;
constexpr std::uint32_t kOs2MinHeaderSize = 16;
constexpr std::uint32_t kOs2MaxHeaderSize = 64;

constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

using Masks = std::array<std::uint32_t, 3>;

// Header families that give the same compression codes different meanings.
enum class HeaderKind { Core, Os2, Windows };

enum class Encoding { Rgb, Rle8, Rle4, BitFields };

struct InfoHeader {
    HeaderKind kind = HeaderKind::Windows;
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t imageSize = 0; // bytes of pixel data, if stated; unreliable
    Masks masks{}; // as stored in headers of 52 bytes and more
};

struct Geometry {
    int width = 0;
    int height = 0;
    RowOrder order = RowOrder::BottomUp;
    std::size_t stride = 0;
};

[[noreturn]] void Invalid()
{
    throw Graphics::EInvalidGraphic(Graphics::SInvalidBitmap);
}

// Returns where the pixels start. The file size field is often wrong and never needed.
std::uint32_t ReadFileHeader(BmpByteReader& reader)
{
    if (reader.Remaining() < kFileHeaderSize)
        throw Core::EReadError(Core::SReadError);
    if (reader.U8() != 'B' || reader.U8() != 'M')
        Invalid();
    reader.Skip(8);
    return reader.U32();
}

HeaderKind KindOf(std::uint32_t size)
{
    switch (size) {
    case kCoreHeaderSize:
        return HeaderKind::Core;
    case kInfoHeaderSize:
    case kMasksInHeaderSize:
    case kAlphaMaskHeaderSize:
    case kV4HeaderSize:
    case kV5HeaderSize:
        return HeaderKind::Windows;
    default:
        if (size >= kOs2MinHeaderSize && size <= kOs2MaxHeaderSize)
            return HeaderKind::Os2;
        Invalid();
    }
}

void CheckPlanes(std::uint16_t planes)
{
    if (planes != 1)
        Invalid();
}

InfoHeader ParseCoreHeader(std::span<const std::uint8_t> stored)
{
    BmpByteReader fields(stored);
    InfoHeader info{.kind = HeaderKind::Core, .size = kCoreHeaderSize};
    info.width = fields.U16();
    info.height = fields.U16();
    CheckPlanes(fields.U16());
    info.bits = fields.U16();
    return info;
}

// OS/2 2.x headers may stop after any field; the fields left out read as zero.
InfoHeader ParseInfoHeader(std::span<const std::uint8_t> stored, HeaderKind kind, std::uint32_t size)
{
    std::array<std::uint8_t, kV5HeaderSize - 4> padded{};
    std::copy(stored.begin(), stored.end(), padded.begin());
    BmpByteReader fields(padded);
    InfoHeader info{.kind = kind, .size = size};
    info.width = fields.I32();
    info.height = fields.I32();
    CheckPlanes(fields.U16());
    info.bits = fields.U16();
    info.compression = fields.U32();
    info.imageSize = fields.U32();
    fields.Skip(8); // resolution
    info.colorsUsed = fields.U32();
    fields.Skip(4); // important colours
    for (std::uint32_t& mask : info.masks)
        mask = fields.U32();
    return info;
}

InfoHeader ReadInfoHeader(BmpByteReader& reader)
{
    const std::uint32_t size = reader.U32();
    const HeaderKind kind = KindOf(size);
    const auto stored = reader.Bytes(size - 4);
    return kind == HeaderKind::Core ? ParseCoreHeader(stored) : ParseInfoHeader(stored, kind, size);
}

Encoding ResolveEncoding(const InfoHeader& info)
{
    switch (info.compression) {
    case 0:
        return Encoding::Rgb;
    case 1:
        return Encoding::Rle8;
    case 2:
        return Encoding::Rle4;
    case kBitFields: // a Huffman code in OS/2 headers, which we do not read
    case kAlphaBitFields:
        if (info.kind == HeaderKind::Windows)
            return Encoding::BitFields;
        Invalid();
    default:
        Invalid();
    }
}

void CheckBits(Encoding encoding, unsigned bits)
{
    const bool fits = [&] {
        switch (encoding) {
        case Encoding::Rgb:
            return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case Encoding::Rle8:
            return bits == 8;
        case Encoding::Rle4:
            return bits == 4;
        case Encoding::BitFields:
            return bits == 16 || bits == 32;
        }
        return false;
    }();
    if (!fits)
        Invalid();
}

// Bytes per stored row, padded to whole 32-bit words. The width is below 2^31
// and bits at most 32, so the 64-bit product cannot wrap; a row too long for
// 32 bits is refused.
std::size_t RowStride(std::int64_t width, unsigned bits)
{
    const std::uint64_t words = (std::uint64_t(width) * bits + 31) / 32;
    if (words > std::numeric_limits<std::uint32_t>::max() / 4)
        Invalid();
    return std::size_t(words * 4);
}

// Refuses sizes that are contradictory or too big to allocate, before anything
// is allocated. 0 x 0 is an empty image; a single zero side is not valid.
Geometry CheckGeometry(const InfoHeader& info)
{
    const std::int64_t rows = info.height < 0 ? -info.height : info.height;
    if (info.width < 0 || (info.width == 0) != (rows == 0))
        Invalid();
    const std::size_t stride = RowStride(info.width, info.bits);
    if (std::uint64_t(info.width) * std::uint64_t(rows) > kMaxBmpPixels)
        Invalid();
    return {int(info.width), int(rows), info.height < 0 ? RowOrder::TopDown : RowOrder::BottomUp, stride};
}

// Bit-field masks sit inside headers of 52 bytes and more and after a 40-byte
// one; uncompressed 16- and 32-bit pixels have fixed ones.
Masks ReadMasks(BmpByteReader& reader, const InfoHeader& info, Encoding encoding)
{
    if (encoding != Encoding::BitFields)
        return info.bits == 16 ? Masks{0x7C00, 0x03E0, 0x001F} : Masks{0xFF0000, 0x00FF00, 0x0000FF};
    if (info.size >= kMasksInHeaderSize)
        return info.masks;
    const Masks masks{reader.U32(), reader.U32(), reader.U32()};
    if (info.compression == kAlphaBitFields)
        reader.Skip(4);
    return masks;
}

// biClrUsed entries (0: all of them), never more than the depth can index and
// never running into the pixels. Deeper pixels carry their colour themselves.
BmpPalette ReadPalette(BmpByteReader& reader, const InfoHeader& info, std::uint32_t pixelOffset)
{
    BmpPalette palette;
    palette.fill(clBlack);
    if (info.bits > 8)
        return palette;
    const std::size_t full = std::size_t(1) << info.bits;
    const std::size_t declared = info.colorsUsed == 0 ? full : std::min<std::size_t>(info.colorsUsed, full);
    const std::size_t entrySize = info.kind == HeaderKind::Core ? 3 : 4;
    const std::size_t room = (pixelOffset - reader.Position()) / entrySize;
    const std::size_t count = std::min(declared, room);
    for (std::size_t index = 0; index < count; ++index) {
        const auto entry = reader.Bytes(entrySize);
        palette[index] = RGB(entry[2], entry[1], entry[0]);
    }
    return palette;
}

// One channel of a bit-field pixel, widened to 8 bits. An empty mask reads as
// zero; masks may overlap or have holes, each channel is read on its own.
// Channels up to 12 bits wide (all the usual ones) are looked up in a table
// built once, so no pixel pays for a division; wider ones divide.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : m_mask(mask)
        , m_shift(mask == 0 ? 0 : std::countr_zero(mask))
        , m_max(mask >> m_shift)
    {
        if (m_max < m_table.size())
            for (std::uint32_t value = 0; value <= m_max; ++value)
                m_table[value] = Widen(value);
    }

    std::uint8_t operator()(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & m_mask) >> m_shift;
        return m_max < m_table.size() ? m_table[value] : Widen(value);
    }

private:
    static constexpr int kTableBits = 12;

    std::uint8_t Widen(std::uint32_t value) const
    {
        if (m_max == 0)
            return 0;
        return std::uint8_t((std::uint64_t(value) * 255 + m_max / 2) / m_max);
    }

    std::uint32_t m_mask;
    int m_shift;
    std::uint64_t m_max;
    std::array<std::uint8_t, std::size_t(1) << kTableBits> m_table{};
};

// Pixels are packed from the top bit of each byte down. With the depth known
// at compile time the divisions below are shifts.
template <unsigned Bits>
void UnpackIndexed(const std::uint8_t* in, TColor* out, std::size_t count, const BmpPalette& table)
{
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    for (std::size_t x = 0; x < count; ++x) {
        const unsigned shift = 8 - Bits * unsigned(x % perByte + 1);
        out[x] = table[(in[x / perByte] >> shift) & mask];
    }
}

// The portable loop, and the tail of the shuffled one.
void ConvertBgr24Bytewise(const std::uint8_t* in, TColor* out, std::size_t count)
{
    for (std::size_t x = 0; x < count; ++x, in += 3)
        out[x] = TColor(in[2]) | TColor(in[1]) << 8 | TColor(in[0]) << 16;
}

#if defined(__x86_64__)
// Four pixels a step: one byte shuffle spreads 12 bytes over 16 and puts red
// first. The 16-byte load stays within the 18 bytes of the next six pixels.
// The x86-64 baseline lacks the shuffle, so the caller checks for it first.
__attribute__((target("ssse3"))) void ConvertBgr24Shuffled(const std::uint8_t* in, TColor* out, std::size_t count)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    std::size_t x = 0;
    for (; x + 6 <= count; x += 4, in += 12) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi8(bytes, order));
    }
    ConvertBgr24Bytewise(in, out + x, count - x);
}

// Eight pixels a step: each half of the register takes four pixels (12 bytes)
// and shuffles them as above, so a step makes one whole 32-byte store, which
// is what bounds this loop. The second load ends 28 bytes in, within the 30
// of the next ten pixels; the rest goes four at a time.
__attribute__((target("avx2"))) void ConvertBgr24Shuffled8(const std::uint8_t* in, TColor* out, std::size_t count)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, //
                                           2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    std::size_t x = 0;
    for (; x + 10 <= count; x += 8, in += 24) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
        const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_shuffle_epi8(bytes, order));
    }
    ConvertBgr24Shuffled(in, out + x, count - x);
}
#endif

void ConvertBgr24(const std::uint8_t* in, TColor* out, std::size_t count)
{
#if defined(__x86_64__)
    static const bool canShuffle8 = __builtin_cpu_supports("avx2");
    static const bool canShuffle = __builtin_cpu_supports("ssse3");
    if (canShuffle8)
        return ConvertBgr24Shuffled8(in, out, count);
    if (canShuffle)
        return ConvertBgr24Shuffled(in, out, count);
#endif
    ConvertBgr24Bytewise(in, out, count);
}

// Whole words, so the compiler swaps the channels in vector registers. They
// are read in the machine's byte order, which has to be the file's.
void ConvertBgrx32(const std::uint8_t* in, TColor* out, std::size_t count)
{
    static_assert(std::endian::native == std::endian::little);
    for (std::size_t x = 0; x < count; ++x, in += 4) {
        std::uint32_t word;
        std::memcpy(&word, in, 4);
        out[x] = (word >> 16 & 0xFF) | (word & 0xFF00) | (word & 0xFF) << 16;
    }
}

// 32-bit pixels with the usual 8-8-8 masks (the uncompressed default, and
// nearly every bit-field file): widening is the identity, so the channels
// only swap places.
bool IsPlain32(unsigned bits, const Masks& masks)
{
    return bits == 32 && masks == Masks{0xFF0000, 0x00FF00, 0x0000FF};
}

// 16- and 32-bit pixels, each a little-endian word split by the masks. The
// channels' tables are built only for pictures that need them.
class MaskedConverter {
public:
    MaskedConverter(unsigned bits, const Masks& masks)
        : m_size(bits / 8)
        , m_red(masks[0])
        , m_green(masks[1])
        , m_blue(masks[2])
    {
    }

    void operator()(const std::uint8_t* in, TColor* out, std::size_t count) const
    {
        for (std::size_t x = 0; x < count; ++x, in += m_size) {
            std::uint32_t pixel = std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8;
            if (m_size == 4)
                pixel |= std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
            out[x] = RGB(m_red(pixel), m_green(pixel), m_blue(pixel));
        }
    }

private:
    std::size_t m_size;
    Channel m_red, m_green, m_blue;
};

enum class RowFormat { Indexed1, Indexed2, Indexed4, Indexed8, Bgr24, Bgrx32, Masked };

// Turns the bytes of one stored row, which may be cut short, into pixels.
class RowConverter {
public:
    RowConverter(unsigned bits, const Masks& masks, const BmpPalette& palette)
        : m_bits(bits)
        , m_format(FormatOf(bits, masks))
        , m_palette(palette)
    {
        if (m_format == RowFormat::Masked)
            m_masked.emplace(bits, masks);
    }

    // The bytes that hold the first `count` pixels of a row.
    std::size_t BytesFor(std::size_t count) const { return (count * m_bits + 7) / 8; }

    // Pixels the bytes do not reach are made black, so no decoder has to
    // clear the image first.
    void operator()(std::span<const std::uint8_t> bytes, std::span<TColor> out) const
    {
        const std::size_t count = std::min(out.size(), bytes.size() * 8 / m_bits);
        Convert(bytes.data(), out.data(), count);
        std::fill(out.begin() + std::ptrdiff_t(count), out.end(), clBlack);
    }

private:
    static RowFormat FormatOf(unsigned bits, const Masks& masks)
    {
        switch (bits) {
        case 1:
            return RowFormat::Indexed1;
        case 2:
            return RowFormat::Indexed2;
        case 4:
            return RowFormat::Indexed4;
        case 8:
            return RowFormat::Indexed8;
        case 24:
            return RowFormat::Bgr24;
        default:
            return IsPlain32(bits, masks) ? RowFormat::Bgrx32 : RowFormat::Masked;
        }
    }

    void Convert(const std::uint8_t* in, TColor* out, std::size_t count) const
    {
        switch (m_format) {
        case RowFormat::Indexed1:
            return UnpackIndexed<1>(in, out, count, m_palette);
        case RowFormat::Indexed2:
            return UnpackIndexed<2>(in, out, count, m_palette);
        case RowFormat::Indexed4:
            return UnpackIndexed<4>(in, out, count, m_palette);
        case RowFormat::Indexed8:
            return UnpackIndexed<8>(in, out, count, m_palette);
        case RowFormat::Bgr24:
            return ConvertBgr24(in, out, count);
        case RowFormat::Bgrx32:
            return ConvertBgrx32(in, out, count);
        case RowFormat::Masked:
            return (*m_masked)(in, out, count);
        }
    }

    unsigned m_bits;
    RowFormat m_format;
    const BmpPalette& m_palette;
    std::optional<MaskedConverter> m_masked;
};

// Everything the headers say about the pixels, read before any of them.
struct Layout {
    std::uint32_t pixelOffset = 0;
    InfoHeader info;
    Encoding encoding = Encoding::Rgb;
    Geometry geometry;
    Masks masks{};
    BmpPalette palette{};
};

// Headers, masks and colour table never take more than this from the start
// of a file, so a file at least this long has all of them in its first piece.
constexpr std::size_t kMaxPrefixBytes = kFileHeaderSize + kV5HeaderSize + 4 * sizeof(std::uint32_t) + 256 * 4;

Layout ReadLayout(BmpByteReader& reader)
{
    Layout layout;
    layout.pixelOffset = ReadFileHeader(reader);
    layout.info = ReadInfoHeader(reader);
    layout.encoding = ResolveEncoding(layout.info);
    CheckBits(layout.encoding, layout.info.bits);
    layout.geometry = CheckGeometry(layout.info);
    layout.masks = ReadMasks(reader, layout.info, layout.encoding);
    if (layout.pixelOffset < reader.Position())
        Invalid(); // the pixels would overlap the headers
    layout.palette = ReadPalette(reader, layout.info, layout.pixelOffset);
    return layout;
}

// Uncompressed rows have their size from the headers; a run-length stream is
// as long as the header's image size says, where it says anything.
std::uint64_t PixelsEnd(const Layout& layout)
{
    if (layout.encoding == Encoding::Rle8 || layout.encoding == Encoding::Rle4)
        return layout.info.imageSize == 0 ? 0 : std::uint64_t(layout.pixelOffset) + layout.info.imageSize;
    return layout.pixelOffset + std::uint64_t(layout.geometry.stride) * std::uint64_t(layout.geometry.height);
}

void HoldPart(BmpImage& image, const Geometry& geometry, BmpView view)
{
    image.width = geometry.width;
    image.height = geometry.height;
    image.held_width = std::clamp(view.width, 0, geometry.width);
    image.held_height = std::clamp(view.height, 0, geometry.height);
    image.pixels.resize(std::size_t(image.held_width) * std::size_t(image.held_height));
    image.corner = clBlack;
    image.pixels_end = 0;
}

// Up to `count` bytes at `offset`: fewer where the file ends first, none past it.
std::span<const std::uint8_t> Piece(BmpSource& file, std::uint64_t offset, std::uint64_t count)
{
    if (offset >= file.Size())
        return {};
    return file.Bytes(std::size_t(offset), std::size_t(std::min<std::uint64_t>(count, file.Size() - offset)));
}

std::uint64_t RowOffset(const Layout& layout, int fileRow)
{
    return layout.pixelOffset + std::uint64_t(fileRow) * layout.geometry.stride;
}

// The most a band of rows asks for at once, so memory stays bounded however
// wide the frame.
constexpr std::size_t kBandPieceBytes = 1024 * 1024;

// How many rows each piece of the band brings; 0: a piece per row of only
// its held bytes. Whole rows come in one piece. Rows wider than what is held
// come a piece each, so the columns out of view are never read, unless each
// piece costs a round trip: then fewer, bigger pieces win, as long as a piece
// holds two rows or more.
int RowsPerPiece(BmpSource& file, const BmpRaster& raster, std::size_t stride)
{
    if (raster.HeldWidth() == raster.Width())
        return raster.HeldHeight();
    const int fit = int(kBandPieceBytes / stride); // a stride is 4 bytes at least
    return file.Cost() == PieceCost::RoundTrip && fit >= 2 ? fit : 0;
}

// The held rows, in file order.
void DecodeRows(BmpSource& file, BmpRaster& raster, const Layout& layout, const RowConverter& convert)
{
    const int rows = raster.HeldHeight();
    if (rows == 0)
        return;
    const int first = std::min(raster.FileRow(0), raster.FileRow(rows - 1));
    const int end = first + rows;
    const std::size_t stride = layout.geometry.stride;
    const int perPiece = RowsPerPiece(file, raster, stride);
    if (perPiece == 0) {
        const std::size_t held = convert.BytesFor(std::size_t(raster.HeldWidth()));
        for (int row = first; row < end; ++row)
            convert(Piece(file, RowOffset(layout, row), held), raster.Row(row));
        return;
    }
    for (int start = first; start < end;) {
        const int count = std::min(perPiece, end - start);
        BmpByteReader band(Piece(file, RowOffset(layout, start), std::uint64_t(count) * stride));
        for (int row = start; row < start + count; ++row)
            convert(band.UpTo(stride), raster.Row(row));
        start += count;
    }
}

// The bottom-left pixel: among the held ones, or read on its own.
void KeepCorner(BmpSource& file, BmpImage& image, const Layout& layout, const RowConverter& convert)
{
    if (image.height == 0)
        return;
    if (image.held_height == image.height && image.held_width > 0) {
        image.corner = image.pixels[std::size_t(image.height - 1) * std::size_t(image.held_width)];
        return;
    }
    const int fileRow = layout.geometry.order == RowOrder::TopDown ? image.height - 1 : 0;
    convert(Piece(file, RowOffset(layout, fileRow), convert.BytesFor(1)), {&image.corner, 1});
}

// The run-length stream runs from where the pixels start to the end of the file.
void DecodeRunLength(BmpSource& file, BmpRaster& raster, const Layout& layout)
{
    BmpByteReader stream(Piece(file, layout.pixelOffset, file.Size()));
    DecodeRle(stream, raster, layout.encoding == Encoding::Rle8 ? RleDepth::Eight : RleDepth::Four);
}

class MemorySource final : public BmpSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    std::size_t Size() const override { return m_bytes.size(); }
    std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t count) override
    {
        return m_bytes.subspan(offset, count);
    }
    PieceCost Cost() const override { return PieceCost::Bytes; }

private:
    std::span<const std::uint8_t> m_bytes;
};

}

void DecodeBmp(BmpSource& file, BmpView view, BmpImage& image)
{
    if (file.Size() == 0) {
        HoldPart(image, Geometry{}, view);
        return;
    }
    BmpByteReader prefix(file.Bytes(0, std::min(file.Size(), kMaxPrefixBytes)));
    const Layout layout = ReadLayout(prefix);
    HoldPart(image, layout.geometry, view);
    image.pixels_end = PixelsEnd(layout);
    BmpRaster raster(image, layout.geometry.order, layout.palette);
    if (layout.encoding == Encoding::Rle8 || layout.encoding == Encoding::Rle4) {
        DecodeRunLength(file, raster, layout);
        return;
    }
    const RowConverter convert(layout.info.bits, layout.masks, layout.palette);
    DecodeRows(file, raster, layout, convert);
    KeepCorner(file, image, layout, convert);
}

void DecodeBmp(std::span<const std::uint8_t> file, BmpImage& image)
{
    MemorySource source(file);
    DecodeBmp(source, BmpView{}, image);
}

BmpImage DecodeBmp(std::span<const std::uint8_t> file)
{
    BmpImage image;
    DecodeBmp(file, image);
    return image;
}

}
