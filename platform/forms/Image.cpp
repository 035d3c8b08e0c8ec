#include "platform/forms/Image.h"

#include "platform/forms/Picture.h"
#include "platform/forms/PropertyValue.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>

namespace Forms {

TImage::TImage(TComponent* AOwner)
    : TControl(AOwner)
    , m_picture(std::make_unique<TPicture>())
{
    SetBounds(0, 0, 105, 105);
    m_picture->OnChange = [this] { Invalidate(); };
}

TImage::~TImage() = default;

Graphics::TCanvas* TImage::Canvas()
{
    auto* bitmap = m_picture->Bitmap();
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

void TImage::Paint(Graphics::TBitmap& target)
{
    if (m_picture->Empty())
        return;
    const Graphics::TBitmap& bitmap = *m_picture->Bitmap();
    const Graphics::TColor key = Graphics::ColorToRGB(bitmap.TransparentColor());
    const int left = std::max(Left(), 0);
    const int top = std::max(Top(), 0);
    const int right = std::min({Left() + Width(), Left() + bitmap.Width(), target.Width()});
    const int bottom = std::min({Top() + Height(), Top() + bitmap.Height(), target.Height()});
    for (int y = top; y < bottom; ++y) {
        auto in = bitmap.ScanLine(y - Top());
        auto out = target.ScanLine(y);
        for (int x = left; x < right; ++x) {
            Graphics::TColor pixel = in[std::size_t(x - Left())];
            if (!m_transparent || pixel != key)
                out[std::size_t(x)] = pixel;
        }
    }
}

bool TImage::SetStoredProperty(const std::string& name, const PropertyValue& value, const PublishedTable& methods)
{
    if (name == "Picture.Data" && value.kind == PropertyValue::Kind::Binary)
        m_picture->LoadFromStoredData(value.text, value.binary);
    else if (name == "Transparent")
        SetTransparent(value.AsBoolean());
    else
        return TControl::SetStoredProperty(name, value, methods);
    return true;
}

}
