#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Forms {

// One stored property value as read from a form description.
struct PropertyValue {
    enum class Kind { Integer, String, Identifier, Set, Binary };

    Kind kind = Kind::Integer;
    long long integer = 0;
    std::string text;              // String and Identifier; the class tag of Binary
    std::vector<std::string> set;  // Set
    std::vector<std::uint8_t> binary;

    // Each raises EReadError("Invalid property value") when the kind does not fit.
    int AsInteger() const;
    bool AsBoolean() const;
    const std::string& AsString() const;
    const std::string& AsIdentifier() const;
    Graphics::TColor AsColor() const;
};

}
