#pragma once

#include "platform/forms/Component.h"
#include "platform/forms/Font.h"
#include "platform/graphics/Color.h"
#include "platform/screen/Backend.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Forms {

class TControl;
struct StoredObject;

// A top-level window built from its stored description. It paints off-screen
// (form colour, then its controls in creation order) and the window copies
// the result to the screen in one step.
class TForm : public TComponent, private Screen::WindowClient {
public:
    explicit TForm(TComponent* AOwner);
    // Hidden, window destroyed, then its controls last-first, then the rest.
    ~TForm() override;
    static std::string_view StaticClassName() { return "TForm"; }

    // Components and handlers the description may name.
    virtual void DefinePublished(PublishedTable&) {}
    // Reads the description: the form's properties, then each child made and
    // given its properties, then loading finished. OnCreate is not fired here.
    void ReadState(const StoredObject& description);
    // Fires OnCreate; what escapes it is reported and creation goes on.
    void DoCreate();

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption) { m_caption = std::move(caption); }
    Graphics::TColor Color() const { return m_color; }
    void SetColor(Graphics::TColor color);
    int Left() const { return m_bounds.left; }
    int Top() const { return m_bounds.top; }
    int ClientWidth() const { return m_bounds.width; }
    int ClientHeight() const { return m_bounds.height; }
    // The pixels per inch the places and sizes are given at; the window
    // shows the form scaled from them to the screen's.
    int PixelsPerInch() const { return m_pixels_per_inch; }
    void SetPixelsPerInch(int pixelsPerInch);
    // Kept only: the form's painting is double-buffered either way, painted
    // off-screen and copied to the screen in one step.
    bool DoubleBuffered() const { return m_double_buffered; }
    void SetDoubleBuffered(bool on) { m_double_buffered = on; }
    TFont* Font() { return &m_font; }
    Forms::TNotifyEvent OnCreate;

    bool HandleAllocated() const { return m_window != nullptr; }
    void HandleNeeded();
    bool Visible() const { return m_visible; }
    void Show();
    void Hide();
    // Closing the main form ends the application's message loop.
    void Close();
    // Marks the whole client area, or a part of it, for painting later.
    void Invalidate();
    void Invalidate(const Screen::Bounds& area);
    // Paints whatever is invalid before returning.
    void Update();
    // Invalidates everything and paints it before returning.
    void Repaint();

    void InsertControl(TControl& control);
    void RemoveControl(TControl& control);

    bool SetStoredProperty(const std::string& name, const PropertyValue& value,
                           const PublishedTable& methods) override;

private:
    void paint_client(Graphics::TBitmap& target, const Screen::Bounds& area) override;
    void close_requested() override { Close(); }
    void destroy_window();

    std::string m_caption;
    Graphics::TColor m_color = Graphics::clBtnFace;
    Screen::Bounds m_bounds{0, 0, 320, 240};
    int m_pixels_per_inch = Screen::DisplayScale::kDefaultPixelsPerInch;
    bool m_double_buffered = false;
    bool m_visible = false;
    TFont m_font;
    std::vector<TControl*> m_controls;
    std::unique_ptr<Screen::WindowPeer> m_window;
};

}
