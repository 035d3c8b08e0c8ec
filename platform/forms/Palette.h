#pragma once

#include <map>
#include <string>
#include <vector>

namespace Forms {

// The component palette of a form designer: class names by page.
void RegisterComponents(const std::string& page, const std::vector<std::string>& classNames);
const std::map<std::string, std::vector<std::string>>& RegisteredComponents();

}
