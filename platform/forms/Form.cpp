#include "platform/forms/Form.h"

#include "platform/core/StreamErrors.h"
#include "platform/forms/Application.h"
#include "platform/forms/Control.h"
#include "platform/forms/FormReader.h"
#include "platform/forms/PublishedTable.h"
#include "platform/forms/reader/PropertyValue.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>

namespace Forms {

TForm::TForm(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TForm::~TForm()
{
    Hide();
    destroy_window();
    // Controls are destroyed first, last-first; then the components that are
    // not controls, so a timer outlives every control its handler draws on.
    // No message loop runs during teardown, so a tick still queued for a live
    // timer cannot reach a control that is already gone; the timer's own
    // destructor then stops it and drops what is queued for its window.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* control = dynamic_cast<TControl*>(Components(i)))
            RemoveComponent(*control).reset();
    DestroyComponents();
}

void TForm::ReadState(const StoredObject& description)
{
    PublishedTable published;
    DefinePublished(published);
    ReadComponentTree(*this, description, published);
}

void TForm::DoCreate()
{
    if (!OnCreate)
        return;
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TForm::SetColor(Graphics::TColor color)
{
    m_color = color;
    Invalidate();
}

// Read before the window is made; the window scales from it.
void TForm::SetPixelsPerInch(int pixelsPerInch)
{
    if (pixelsPerInch <= 0)
        throw Core::EReadError("Invalid property value");
    m_pixels_per_inch = pixelsPerInch;
}

void TForm::HandleNeeded()
{
    if (m_window)
        return;
    Screen::WindowParams params{m_bounds, m_caption, Application->Title(), m_color, Application->Icon()};
    params.pixels_per_inch = m_pixels_per_inch;
    m_window = Application->Backend().create_window(params, *this);
    for (auto* control : m_controls)
        control->CreatePeer(*m_window);
}

void TForm::Show()
{
    HandleNeeded();
    m_visible = true;
    m_window->show();
}

void TForm::Hide()
{
    if (m_window && m_visible)
        m_window->hide();
    m_visible = false;
}

void TForm::Close()
{
    if (Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TForm::Invalidate()
{
    if (m_window)
        m_window->invalidate();
}

void TForm::Invalidate(const Screen::Bounds& area)
{
    if (m_window)
        m_window->invalidate(area);
}

void TForm::Update()
{
    if (m_window)
        m_window->update();
}

void TForm::Repaint()
{
    Invalidate();
    Update();
}

void TForm::InsertControl(TControl& control)
{
    m_controls.push_back(&control);
    if (m_window)
        control.CreatePeer(*m_window);
    Invalidate();
}

void TForm::RemoveControl(TControl& control)
{
    control.DestroyPeer();
    std::erase(m_controls, &control);
    Invalidate();
}

void TForm::destroy_window()
{
    for (auto* control : m_controls)
        control->DestroyPeer();
    m_window.reset();
}

void TForm::paint_client(Graphics::TBitmap& target, const Screen::Bounds& area)
{
    const Screen::Bounds clip = Screen::Intersection(area, {0, 0, target.Width(), target.Height()});
    const Graphics::TColor color = Graphics::ColorToRGB(m_color);
    for (int y = clip.top; y < clip.top + clip.height; ++y)
        std::ranges::fill(target.ScanLine(y).subspan(std::size_t(clip.left), std::size_t(clip.width)), color);
    for (auto* control : m_controls)
        control->Paint(target, clip);
}

bool TForm::SetStoredProperty(const std::string& name, const PropertyValue& value, const PublishedTable& methods)
{
    if (name == "Caption")
        SetCaption(value.AsString());
    else if (name == "Color")
        SetColor(value.AsColor());
    else if (name == "Left")
        m_bounds.left = value.AsInteger();
    else if (name == "Top")
        m_bounds.top = value.AsInteger();
    else if (name == "ClientWidth")
        m_bounds.width = value.AsInteger();
    else if (name == "ClientHeight")
        m_bounds.height = value.AsInteger();
    else if (name == "OnCreate")
        OnCreate = methods.Method(value.AsIdentifier());
    else if (name == "DoubleBuffered")
        SetDoubleBuffered(value.AsBoolean());
    else if (name == "PixelsPerInch")
        SetPixelsPerInch(value.AsInteger());
    // Only checked: OnCreate always follows reading here, and the window
    // scales the form by its pixels per inch alone, the screen's text
    // metrics aside.
    else if (name == "OldCreateOrder")
        static_cast<void>(value.AsBoolean());
    else if (name == "TextHeight")
        static_cast<void>(value.AsInteger());
    else if (name.starts_with("Font.") && m_font.SetStoredProperty(name.substr(5), value))
        return true;
    else
        return TComponent::SetStoredProperty(name, value, methods);
    return true;
}

}
