#pragma once

#include "platform/forms/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Forms {

class TComponent;

// What a form class publishes to the reader of its stored description: its
// component fields, each with the class it holds, and its event handlers.
class PublishedTable {
public:
    struct Field {
        std::string name;
        std::string className;
        std::function<std::unique_ptr<TComponent>(TComponent* owner)> create;
        std::function<void(TComponent*)> bind;
    };

    template<class T>
    void AddField(std::string name, T*& field)
    {
        m_fields.push_back({std::move(name), std::string(T::StaticClassName()),
                            [](TComponent* owner) -> std::unique_ptr<TComponent> { return std::make_unique<T>(owner); },
                            [&field](TComponent* component) { field = static_cast<T*>(component); }});
    }

    template<class T>
    void AddMethod(std::string name, T* self, void (T::*method)(Forms::TObject*))
    {
        m_methods.push_back({std::move(name), [self, method](Forms::TObject* sender) { (self->*method)(sender); }});
    }

    const Field* FindField(std::string_view name) const;
    // Raises EReadError when there is no handler of that name.
    Forms::TNotifyEvent Method(std::string_view name) const;

private:
    struct NamedMethod {
        std::string name;
        Forms::TNotifyEvent event;
    };

    std::vector<Field> m_fields;
    std::vector<NamedMethod> m_methods;
};

}
