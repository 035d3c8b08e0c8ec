#pragma once

#include "platform/forms/Component.h"

namespace Graphics {
class TBitmap;
}

namespace Screen {
class WindowPeer;
struct Bounds;
}

namespace Forms {

class TForm;

// A component with a place on a form, in the form's client coordinates.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetBounds(int left, int top, int width, int height);

    TForm* Parent() const { return m_parent; }
    void SetParent(TForm* parent);

    // Marks the control's place on its form for repainting.
    void Invalidate();
    // Repaints the control's place on its form at once.
    void Refresh();

    // Draws the part of the control inside `clip` into its form's client area.
    virtual void Paint(Graphics::TBitmap&, const Screen::Bounds&) {}
    // Controls drawn by the window system make and drop their peers here.
    virtual void CreatePeer(Screen::WindowPeer&) {}
    virtual void DestroyPeer() {}

    bool SetStoredProperty(const std::string& name, const PropertyValue& value,
                           const PublishedTable& methods) override;

private:
    TForm* m_parent = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
};

}
