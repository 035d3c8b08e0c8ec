#pragma once

#include "platform/forms/Object.h"

#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Forms {

struct PropertyValue;
class PublishedTable;

// csDesigning marks a component living in a form designer. The program never
// runs in one; only tests set it, to check that such a component stays inert.
enum TComponentStateItem { csLoading, csDesigning };

class TComponentState {
public:
    bool Contains(TComponentStateItem item) const { return m_items.test(item); }
    void Include(TComponentStateItem item) { m_items.set(item); }
    void Exclude(TComponentStateItem item) { m_items.reset(item); }

private:
    std::bitset<2> m_items;
};

// Owns the components inserted into it and destroys them last-first when it
// goes. A component made with an owner that lives in a designer lives there
// too, from the start of its own constructor.
class TComponent : public Forms::TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return m_owner; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const TComponentState& ComponentState() const { return m_state; }
    // A designer marks what it hosts; nothing at run time does.
    void SetDesigning(bool designing);

    void InsertComponent(std::unique_ptr<TComponent> component);
    // Hands an owned component back; null when it is not owned here.
    std::unique_ptr<TComponent> RemoveComponent(TComponent& component);
    int ComponentCount() const { return int(m_components.size()); }
    TComponent* Components(int index) const { return m_components.at(std::size_t(index)).get(); }
    TComponent* FindComponent(std::string_view name) const;
    // Destroys the owned components, last-first.
    void DestroyComponents();

    // A stored property read from a form description; false when the class
    // has no property of that name. Writers may raise.
    virtual bool SetStoredProperty(const std::string& name, const PropertyValue& value,
                                   const PublishedTable& methods);
    // Reading of the description this component came from began and ended.
    void BeginLoading() { m_state.Include(csLoading); }
    virtual void Loaded() { m_state.Exclude(csLoading); }

private:
    TComponent* m_owner;
    std::string m_name;
    TComponentState m_state;
    std::vector<std::unique_ptr<TComponent>> m_components;
};

}
