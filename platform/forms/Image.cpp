/*
 * Shows a picture by copying its pixels into the form's off-screen bitmap, and hands out a canvas
 * for drawing on it. The picture is given this control as its view, so a change to its bitmap
 * invalidates the control's area, and the next Paint reads whatever the bitmap then holds.
 */
#include "platform/forms/Image.h"

#include "platform/forms/Picture.h"
#include "platform/forms/reader/PropertyValue.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/screen/Bounds.h"

#include <algorithm>

namespace Forms {

TImage::TImage(TComponent* AOwner)
    : TControl(AOwner)
    , m_picture(std::make_unique<TPicture>(this))
{
    // There is no parent yet, so this only sets the default size, which stored properties may
    // override.
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

Graphics::TCanvas* TImage::Canvas()
{
    auto* bitmap = m_picture->Bitmap();
    // The pen is made white too, so the rectangle's outline matches its filling. Afterwards the
    // pen is black and the brush still white for the caller.
    if (bitmap->Empty()) {
        bitmap->SetSize(Width(), Height());
        auto* canvas = bitmap->Canvas();
        canvas->Brush->Color = Graphics::clWhite;
        canvas->Pen->Color = Graphics::clWhite;
        canvas->Rectangle(0, 0, Width(), Height());
        canvas->Pen->Color = Graphics::clBlack;
    }
    return bitmap->Canvas();
}

void TImage::SetTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    Invalidate();
}

void TImage::Paint(Graphics::TBitmap& target, const Screen::Bounds& clip)
{
    if (m_picture->Empty())
        return;
    const Graphics::TBitmap& bitmap = *m_picture->Bitmap();
    const Graphics::TColor key = Graphics::ColorToRGB(bitmap.TransparentColor());
    // Limited to the pixels the bitmap holds, so a larger control leaves the rest of its area
    // untouched. For example, a control 105 wide at Left 10 with 40 columns held covers form
    // columns 10 to 49. If the clip starts at 30 and reaches past 49, painted starts at 30 with
    // width 20, and each row is read from bitmap column 30 - 10 = 20.
    const Screen::Bounds shown{Left(), Top(), std::min(Width(), bitmap.HeldWidth()),
                               std::min(Height(), bitmap.HeldHeight())};
    const Screen::Bounds painted
        = Screen::Intersection(Screen::Intersection(shown, clip), {0, 0, target.Width(), target.Height()});
    // Past this point the subtractions below cannot go negative, since painted lies inside shown.
    if (painted.Empty())
        return;
    const std::size_t width = std::size_t(painted.width);
    for (int y = painted.top; y < painted.top + painted.height; ++y) {
        const Graphics::TColor* in
            = bitmap.ScanLine(y - Top()).subspan(std::size_t(painted.left - Left()), width).data();
        Graphics::TColor* out = target.ScanLine(y).subspan(std::size_t(painted.left), width).data();
        if (!m_transparent) {
            std::copy(in, in + width, out);
            continue;
        }
        // A select rather than a skipped store, so the compiler can do whole vectors at once.
        for (std::size_t x = 0; x < width; ++x)
            out[x] = in[x] == key ? out[x] : in[x];
    }
}

bool TImage::SetStoredProperty(const std::string& name, const PropertyValue& value, const PublishedTable& methods)
{
    // For binary data, text carries the class name of the stored graphic. Picture.Data of another
    // kind falls through to the base classes like a name unknown here.
    if (name == "Picture.Data" && value.kind == PropertyValue::Kind::Binary)
        m_picture->LoadFromStoredData(value.text, value.binary);
    else if (name == "Transparent")
        SetTransparent(value.AsBoolean());
    else
        return TControl::SetStoredProperty(name, value, methods);
    return true;
}

}
