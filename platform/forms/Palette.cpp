/*
 * Keeps one map of class names by page for the whole process; registration appends to it and
 * readers get a reference to the same map.
 */
#include "platform/forms/Palette.h"

namespace Forms {

namespace {

std::map<std::string, std::vector<std::string>>& palette()
{
    // Built on first call, so registration during static initialisation finds it ready.
    static std::map<std::string, std::vector<std::string>> pages;
    return pages;
}

}

void RegisterComponents(const std::string& page, const std::vector<std::string>& classNames)
{
    auto& classes = palette()[page];
    classes.insert(classes.end(), classNames.begin(), classNames.end());
}

const std::map<std::string, std::vector<std::string>>& RegisteredComponents() { return palette(); }

}
