/*
 * Holds a control's place and attaches it to one form at a time. Moves, resizes and changes of
 * parent all reach the form as invalidated areas, and without a parent those calls do nothing.
 */
#include "platform/forms/Control.h"

#include "platform/forms/Form.h"
#include "platform/forms/reader/PropertyValue.h"

namespace Forms {

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner)
{
}

// The form keeps plain pointers to its controls, so this one must leave the list before it dies.
// Derived parts are already gone here, so the DestroyPeer call made by the form runs TControl's
// empty version.
TControl::~TControl() { SetParent(nullptr); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    Invalidate(); // where it was
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    Invalidate();
}

void TControl::SetParent(TForm* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->RemoveControl(*this);
    // Set before InsertControl, which may create the peer at once, so that CreatePeer already sees
    // the new parent.
    m_parent = parent;
    if (m_parent)
        m_parent->InsertControl(*this);
}

void TControl::Invalidate()
{
    if (m_parent)
        m_parent->Invalidate({m_left, m_top, m_width, m_height});
}

void TControl::Refresh()
{
    if (!m_parent)
        return;
    Invalidate();
    m_parent->Update();
}

bool TControl::SetStoredProperty(const std::string& name, const PropertyValue& value,
                                 const PublishedTable& methods)
{
    // Each name changes one value and passes the other three through: Left = 8 on bounds 0, 0,
    // 105, 105 gives 8, 0, 105, 105.
    if (name == "Left")
        SetBounds(value.AsInteger(), m_top, m_width, m_height);
    else if (name == "Top")
        SetBounds(m_left, value.AsInteger(), m_width, m_height);
    else if (name == "Width")
        SetBounds(m_left, m_top, value.AsInteger(), m_height);
    else if (name == "Height")
        SetBounds(m_left, m_top, m_width, value.AsInteger());
    else
        return TComponent::SetStoredProperty(name, value, methods);
    return true;
}

}
