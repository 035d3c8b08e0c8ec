#include "platform/framefiles/FrameReader.h"

#include "platform/core/Abort.h"
#include "platform/core/StreamErrors.h"
#include "platform/framefiles/GuardedFile.h"
#include "platform/graphics/BmpSource.h"

#include <algorithm>

namespace FrameFiles {

namespace {

// A file this small is read whole with its first piece, and the later pieces
// are handed out of it: one read costs less than two, whatever is shown.
constexpr std::size_t kOneReadBytes = 64 * 1024;

// The decoder's pieces, read from the guarded file into storage kept from
// load to load. The storage only grows, so a small piece after a big one
// clears nothing.
class FileSource final : public Graphics::BmpSource {
public:
    FileSource(GuardedFile& file, std::vector<std::uint8_t>& bytes)
        : m_file(file)
        , m_bytes(bytes)
        , m_whole(file.size() <= kOneReadBytes)
    {
        if (m_whole)
            Read(0, Size());
    }

    std::size_t Size() const override { return std::size_t(m_file.size()); }
    std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t count) override
    {
        if (m_whole)
            return std::span(m_bytes).subspan(offset, count);
        return Read(offset, count);
    }
    // Read whole at once: the decode asks the file for nothing more.
    bool whole() const { return m_whole; }
    // A file read whole with its first piece hands out the rest from memory.
    // Of a bigger one wider than the view, the decoder asks on shared storage
    // for the view's rows as a band in a few large pieces, elsewhere for each
    // row's shown bytes alone.
    Graphics::PieceCost Cost() const override
    {
        return m_file.shared() && !m_whole ? Graphics::PieceCost::RoundTrip : Graphics::PieceCost::Bytes;
    }

private:
    std::span<const std::uint8_t> Read(std::size_t offset, std::size_t count)
    {
        if (m_bytes.size() < count)
            m_bytes.resize(count);
        m_file.read_at(offset, m_bytes.data(), count);
        return std::span(m_bytes).first(count);
    }

    GuardedFile& m_file;
    std::vector<std::uint8_t>& m_bytes;
    bool m_whole;
};

// Decodes `source` into `image`, and tells `file` what size its headers say
// it has: a file shorter than what they need, or empty, may be one a writer
// is still at.
void DecodeSized(FileSource& source, GuardedFile& file, Graphics::BmpView view, Graphics::BmpImage& image)
{
    try {
        Graphics::DecodeBmp(source, view, image);
    } catch (const Core::EReadError&) {
        // From a file read whole this is the decoder's: too short for the
        // headers or the colour table it begins.
        if (source.whole())
            file.expect_size(file.size() + 1);
        throw;
    }
    // An empty file is one its writer has not begun.
    file.expect_size(std::max<std::uint64_t>(image.pixels_end, 1));
}

// Decodes the open file into `image`; where the decode fails, what finish
// says of the file comes first.
void DecodeGuarded(GuardedFile& file, Graphics::BmpView view, std::vector<std::uint8_t>& bytes,
                   Graphics::BmpImage& image)
{
    try {
        FileSource source(file, bytes);
        DecodeSized(source, file, view, image);
    } catch (const Core::EAbort&) {
        // Passed over before anything read counts: the next attempt decides,
        // with what was seen of the file still remembered.
        throw;
    } catch (...) {
        // A file that changed while it was read is one being written: that
        // outranks what the decoder made of a torn picture.
        file.finish();
        throw;
    }
}

}

void FrameReader::read(const std::string& path, Graphics::BmpView view, Graphics::BmpImage& image)
{
    GuardedFile file(path);
    // Nothing of a file bigger than any picture the reader takes is read.
    if (file.size() > Graphics::kMaxBmpFileBytes)
        throw Core::EReadError(Core::SReadError);
    DecodeGuarded(file, view, m_bytes, image);
    file.finish();
}

}
