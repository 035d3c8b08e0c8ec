#pragma once

#include "platform/forms/Control.h"

#include <memory>
#include <string_view>

namespace Graphics {
class TCanvas;
}

namespace Forms {

class TPicture;

// Shows its picture unscaled from its top-left corner, clipped to its area.
// When transparent, pixels of the bitmap's transparent colour are left out so
// the form shows through; the key is taken from the bitmap on every paint.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    static std::string_view StaticClassName() { return "TImage"; }

    TPicture* Picture() const { return m_picture.get(); }
    // An empty picture first gets a white bitmap of the control's size.
    Graphics::TCanvas* Canvas();
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);

    void Paint(Graphics::TBitmap& target, const Screen::Bounds& clip) override;
    bool SetStoredProperty(const std::string& name, const PropertyValue& value,
                           const PublishedTable& methods) override;

private:
    std::unique_ptr<TPicture> m_picture;
    bool m_transparent = false;
};

}
