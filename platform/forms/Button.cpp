/*
 * Fills a push button from stored properties, hands its look to a window peer and routes presses
 * back. The peer receives the button itself as its listener, so a press arrives at button_pressed,
 * which runs Click and through it the OnClick handler.
 */
#include "platform/forms/Button.h"

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/PublishedTable.h"
#include "platform/forms/reader/PropertyValue.h"

namespace Forms {

TButton::TButton(TComponent* AOwner)
    : TControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
}

TButton::~TButton() = default;

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TButton::CreatePeer(Screen::WindowPeer& window)
{
    // The parent's font needs both the flag and a parent; otherwise the button's own is used.
    const TFont& font = m_parent_font && Parent() ? *Parent()->Font() : m_font;
    m_peer = window.add_button({Left(), Top(), Width(), Height()}, m_caption, {font.Name, font.Height}, *this);
}

void TButton::button_pressed()
{
    // Handler exceptions end here, not in the window system's event code; a direct call to Click
    // still passes them on.
    try {
        Click();
    } catch (...) {
        Application->HandleException(this);
    }
}

// "Font.Height" reaches m_font as "Height"; a name the font refuses goes on to TControl whole.
bool TButton::SetStoredProperty(const std::string& name, const PropertyValue& value, const PublishedTable& methods)
{
    if (name == "Caption")
        SetCaption(value.AsString());
    else if (name == "OnClick")
        OnClick = methods.Method(value.AsIdentifier());
    else if (name == "ParentFont")
        m_parent_font = value.AsBoolean();
    else if (name == "TabOrder")
        m_tab_order = value.AsInteger();
    else if (name.starts_with("Font.") && m_font.SetStoredProperty(name.substr(5), value))
        return true;
    else
        return TControl::SetStoredProperty(name, value, methods);
    return true;
}

}
