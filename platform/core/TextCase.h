#pragma once

#include <string>
#include <string_view>

namespace Core {

// `text` (UTF-8, as all our strings are) with every character in lower case,
// by the system's own case tables: "ÉCRAN" becomes "écran". Bytes that are
// not UTF-8 are kept as they are on Linux, and become replacement characters
// on Windows.
std::string AnsiLowerCase(std::string_view text);

}
