/*
 * Keeps a tree of owned components: each component holds its children through unique_ptr and its
 * owner as a plain back pointer. Constructing with an owner only records that pointer and copies
 * the designing flag; InsertComponent is the separate step that hands over ownership, and
 * RemoveComponent moves it back out. SetDesigning later carries the flag down the whole subtree.
 */
#include "platform/forms/Component.h"

#include "platform/forms/reader/PropertyValue.h"

#include <algorithm>

namespace Forms {

TComponent::TComponent(TComponent* AOwner)
    : m_owner(AOwner)
{
    if (m_owner && m_owner->ComponentState().Contains(csDesigning))
        m_state.Include(csDesigning);
}

TComponent::~TComponent() { DestroyComponents(); }

void TComponent::SetDesigning(bool designing)
{
    if (designing)
        m_state.Include(csDesigning);
    else
        m_state.Exclude(csDesigning);
    for (auto& component : m_components)
        component->SetDesigning(designing);
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component)
{
    m_components.push_back(std::move(component));
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent& component)
{
    auto found = std::find_if(m_components.begin(), m_components.end(),
                              [&](const auto& owned) { return owned.get() == &component; });
    if (found == m_components.end())
        return nullptr;
    auto removed = std::move(*found);
    // The move above left this slot null, so erasing it destroys nothing; the order of the
    // remaining components is kept.
    m_components.erase(found);
    return removed;
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    for (auto& component : m_components)
        if (component->Name() == name)
            return component.get();
    return nullptr;
}

void TComponent::DestroyComponents()
{
    // Popped before destruction, so a dying component is no longer found by
    // code it calls into.
    while (!m_components.empty()) {
        auto last = std::move(m_components.back());
        m_components.pop_back();
        last.reset();
    }
}

// End of the override chain: derived classes try their own names and pass the rest down to here.
bool TComponent::SetStoredProperty(const std::string& name, const PropertyValue& value, const PublishedTable&)
{
    if (name == "Name") {
        SetName(value.AsString());
        return true;
    }
    return false;
}

}
