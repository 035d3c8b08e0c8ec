#pragma once

#include "platform/graphics/Color.h"

#include <string>
#include <vector>

namespace Forms {

struct PropertyValue;

// Font settings as stored with a form or control. The screen backend draws
// text in its own face; these are kept so a description reads back whole.
class TFont {
public:
    std::string Charset = "DEFAULT_CHARSET";
    Graphics::TColor Color = Graphics::clWindowText;
    int Height = -11;
    std::string Name = "MS Sans Serif";
    std::vector<std::string> Style;

    // `name` is the part after "Font."; false when there is no such setting.
    bool SetStoredProperty(const std::string& name, const PropertyValue& value);
};

}
