#pragma once

#include <map>
#include <string>
#include <vector>

namespace Forms {

// The component palette of a form designer: class names by page. Design time
// only: the program never calls these; components register themselves for a
// designer, and tests read the palette back.
void RegisterComponents(const std::string& page, const std::vector<std::string>& classNames);
const std::map<std::string, std::vector<std::string>>& RegisteredComponents();

}
