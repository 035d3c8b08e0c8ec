#include "platform/forms/reader/PropertyValue.h"

#include "platform/core/StreamErrors.h"

#include <limits>
#include <map>

namespace Forms {

namespace {

[[noreturn]] void invalid() { throw Core::EReadError("Invalid property value"); }

}

int PropertyValue::AsInteger() const
{
    if (kind != Kind::Integer || integer < std::numeric_limits<int>::min()
        || integer > std::numeric_limits<int>::max())
        invalid();
    return int(integer);
}

bool PropertyValue::AsBoolean() const
{
    if (kind == Kind::Identifier && (text == "true" || text == "false"))
        return text == "true";
    invalid();
}

const std::string& PropertyValue::AsString() const
{
    if (kind != Kind::String)
        invalid();
    return text;
}

const std::string& PropertyValue::AsIdentifier() const
{
    if (kind != Kind::Identifier)
        invalid();
    return text;
}

Graphics::TColor PropertyValue::AsColor() const
{
    static const std::map<std::string, Graphics::TColor> names = {
        {"clBlack", Graphics::clBlack},         {"clWhite", Graphics::clWhite},
        {"clYellow", Graphics::clYellow},       {"clFuchsia", Graphics::clFuchsia},
        {"clBtnFace", Graphics::clBtnFace},     {"clWindowText", Graphics::clWindowText},
    };
    if (kind == Kind::Integer && integer >= 0 && integer <= 0xFFFFFFFF)
        return Graphics::TColor(integer);
    if (kind == Kind::Identifier) {
        auto found = names.find(text);
        if (found != names.end())
            return found->second;
    }
    invalid();
}

}
