#pragma once

#include "platform/forms/reader/PropertyValue.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Forms {

// One object of a stored form description, its properties in stored order.
//
// The text format:
//     # comment
//     Form1: TForm1 {
//         Caption: "Form1"          strings in double quotes, \" and \\ escaped
//         Left: 255                 integers, optionally negative
//         Color: clBtnFace          identifiers: colours, handlers, true/false
//         Font.Style: []            sets of identifiers: [a, b]
//         Picture.Data: TBitmap <424D...>   binary data in hex, tagged with its class
//         Image1: TImage { ... }    children, in creation order
//     }
struct StoredObject {
    std::string name;
    std::string className;
    std::vector<std::pair<std::string, PropertyValue>> properties;
    std::vector<StoredObject> children;
};

// Raises Core::EReadError naming the line of the first fault.
StoredObject ParseFormDescription(std::string_view text);

}
