#include "platform/forms/Picture.h"

#include "platform/core/Abort.h"
#include "platform/core/FileRoutines.h"
#include "platform/core/StreamErrors.h"
#include "platform/forms/Control.h"
#include "platform/framefiles/GuardedFile.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpSource.h"
#include "platform/graphics/GraphicErrors.h"

#include <algorithm>
#include <cctype>

namespace Forms {

namespace {

std::string LowerExtension(const std::string& fileName)
{
    auto slash = fileName.find_last_of(Core::PathDelim);
    auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = fileName.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// A file this small is read whole with its first piece, and the later pieces
// are handed out of it: one read costs less than two, whatever is shown.
constexpr std::size_t kOneReadBytes = 64 * 1024;

// The decoder's pieces, read from the guarded file into storage kept from
// load to load. The storage only grows, so a small piece after a big one
// clears nothing.
class FileSource final : public Graphics::BmpSource {
public:
    FileSource(FrameFiles::GuardedFile& file, std::vector<std::uint8_t>& bytes)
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

    FrameFiles::GuardedFile& m_file;
    std::vector<std::uint8_t>& m_bytes;
    bool m_whole;
};

// Decodes `source` into `image`, and tells `file` what size its headers say
// it has: a file shorter than what they need, or empty, may be one a writer
// is still at.
void DecodeSized(FileSource& source, FrameFiles::GuardedFile& file, Graphics::BmpView view,
                 Graphics::BmpImage& image)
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
void DecodeGuarded(FrameFiles::GuardedFile& file, Graphics::BmpView view, std::vector<std::uint8_t>& bytes,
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

TPicture::TPicture(const TControl* view)
    : m_view(view)
{
}

TPicture::~TPicture() = default;

Graphics::TBitmap* TPicture::Bitmap()
{
    if (!m_bitmap)
        assign(std::make_unique<Graphics::TBitmap>());
    return m_bitmap.get();
}

bool TPicture::Empty() const { return !m_bitmap || m_bitmap->Empty(); }

void TPicture::LoadFromFile(const std::string& fileName)
{
    auto extension = LowerExtension(fileName);
    if (extension != ".bmp")
        throw Graphics::EInvalidGraphic("Unknown picture file extension (" + extension + ")");
    const Graphics::BmpView view = m_view ? Graphics::BmpView{m_view->Width(), m_view->Height()} : Graphics::BmpView{};
    FrameFiles::GuardedFile file(fileName);
    // Nothing of a file bigger than any picture the reader takes is read.
    if (file.size() > Graphics::kMaxBmpFileBytes)
        throw Core::EReadError(Core::SReadError);
    DecodeGuarded(file, view, m_file_bytes, m_spare);
    file.finish();
    if (m_bitmap) {
        m_bitmap->TakePixels(m_spare);
        return;
    }
    auto bitmap = std::make_unique<Graphics::TBitmap>();
    bitmap->TakePixels(m_spare);
    assign(std::move(bitmap));
}

void TPicture::LoadFromStoredData(const std::string& className, std::span<const std::uint8_t> data)
{
    if (className != "TBitmap")
        throw Core::EReadError("Unknown picture class " + className);
    auto bitmap = std::make_unique<Graphics::TBitmap>();
    bitmap->LoadFromBytes(data);
    assign(std::move(bitmap));
}

void TPicture::assign(std::unique_ptr<Graphics::TBitmap> bitmap)
{
    m_bitmap = std::move(bitmap);
    m_bitmap->OnChange = [this] { changed(); };
    changed();
}

void TPicture::changed()
{
    if (OnChange)
        OnChange();
}

}
