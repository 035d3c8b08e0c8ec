/*
 * Holds at most one bitmap, made on demand, read from a file or taken from stored form data. A
 * file is decoded into the spare image, whose pixels then go to the bitmap. New bitmap objects are
 * installed through assign, which connects their change notice to the view.
 */
#include "platform/forms/Picture.h"

#include "platform/core/FileRoutines.h"
#include "platform/core/StreamErrors.h"
#include "platform/forms/Control.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"

#include <algorithm>
#include <cctype>

namespace Forms {

namespace {

std::string LowerExtension(const std::string& fileName)
{
    auto slash = fileName.find_last_of(Core::PathDelim);
    auto dot = fileName.find_last_of('.');
    // A dot before the last path delimiter belongs to a directory name. With a slash as delimiter,
    // "a.b/c" gives an empty result and "a/P.BMP" gives ".bmp".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = fileName.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

}

TPicture::TPicture(TControl* view)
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
    m_frames.read(fileName, view, m_spare);
    // Keeping the object keeps its OnChange handler and the pointers callers got from Bitmap().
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
    // Loaded into a new bitmap first, so an exception leaves the current graphic in place. Success
    // replaces the object, and earlier pointers from Bitmap() become invalid.
    auto bitmap = std::make_unique<Graphics::TBitmap>();
    bitmap->LoadFromBytes(data);
    assign(std::move(bitmap));
}

void TPicture::assign(std::unique_ptr<Graphics::TBitmap> bitmap)
{
    m_bitmap = std::move(bitmap);
    // The handler holds a plain pointer, so the view must outlive the bitmap's last change; TImage
    // meets this by owning its picture.
    if (m_view)
        m_bitmap->OnChange = [view = m_view] { view->Invalidate(); };
    // The handler was attached after any loading, so the view has not yet heard of the new
    // graphic.
    m_bitmap->Changed();
}

}
