/*
 * Maps setting names to the font's fields and returns false for an unknown one, so the caller can
 * go on looking.
 */
#include "platform/forms/Font.h"

#include "platform/forms/reader/PropertyValue.h"

#include "platform/core/StreamErrors.h"

namespace Forms {

bool TFont::SetStoredProperty(const std::string& name, const PropertyValue& value)
{
    // Style is tested twice: a set is stored, while another kind of value raises instead of
    // passing for an unknown name.
    if (name == "Charset")
        Charset = value.AsIdentifier();
    else if (name == "Color")
        Color = value.AsColor();
    else if (name == "Height")
        Height = value.AsInteger();
    else if (name == "Name")
        Name = value.AsString();
    else if (name == "Style" && value.kind == PropertyValue::Kind::Set)
        Style = value.set;
    else if (name == "Style")
        throw Core::EReadError("Invalid property value");
    else
        return false;
    return true;
}

}
