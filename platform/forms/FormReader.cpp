/*
 * Turns a stored description into live components in one pass. The root's properties come first;
 * each child is then created, named, owned, bound and placed on the form before its own properties
 * are read. Loading ends only after the last child is read, for the children first and the root
 * last. A failure leaves by exception, with the children inserted so far still owned by the root.
 */
#include "platform/forms/FormReader.h"

#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/PublishedTable.h"
#include "platform/forms/reader/FormDescription.h"

#include "platform/core/StreamErrors.h"

namespace Forms {

namespace {

void ReadProperties(TComponent& component, const StoredObject& stored, const PublishedTable& published)
{
    for (auto& [name, value] : stored.properties) {
        try {
            // Raised inside the try, so an unknown name also gets the prefix telling which
            // component and property failed.
            if (!component.SetStoredProperty(name, value, published))
                throw Core::EReadError("Property " + name + " does not exist");
        } catch (const Core::Exception& error) {
            throw Core::EReadError("Error reading " + stored.name + "." + name + ": " + error.Message());
        }
    }
}

TComponent& CreateChild(TComponent& root, const StoredObject& stored, const PublishedTable& published)
{
    const auto* field = published.FindField(stored.name);
    if (!field)
        throw Core::EReadError("Field " + root.Name() + "." + stored.name + " not found");
    if (field->className != stored.className)
        throw Core::EReadError("Class " + stored.className + " of " + stored.name + " does not match its field");
    auto component = field->create(&root);
    // Taken before the move below, which empties the pointer but leaves the object where it is.
    auto& child = *component;
    child.SetName(stored.name);
    root.InsertComponent(std::move(component));
    field->bind(&child);
    child.BeginLoading();
    // With a root that is not a form the second cast gives null, and the control stays without a
    // parent.
    if (auto* control = dynamic_cast<TControl*>(&child))
        control->SetParent(dynamic_cast<TForm*>(&root));
    return child;
}

}

void ReadComponentTree(TComponent& root, const StoredObject& description, const PublishedTable& published)
{
    root.SetName(description.name);
    root.BeginLoading();
    ReadProperties(root, description, published);
    for (auto& stored : description.children) {
        if (!stored.children.empty())
            throw Core::EReadError(stored.name + " cannot hold components");
        ReadProperties(CreateChild(root, stored, published), stored, published);
    }
    // Covers whatever the root owns by now, including components not named in the description.
    for (int i = 0; i < root.ComponentCount(); ++i)
        root.Components(i)->Loaded();
    root.Loaded();
}

}
