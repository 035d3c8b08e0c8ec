/*
 * Maps names to linked-in bytes, matching case exactly; only spans are stored, so the bytes must
 * outlive every lookup.
 */
#include "platform/core/Resources.h"

#include <map>
#include <string>

namespace Core {

namespace {

std::map<std::string, std::span<const std::uint8_t>, std::less<>>& registry()
{
    // Built on first use, so registrations from other sources' static initializers work in any
    // order.
    static std::map<std::string, std::span<const std::uint8_t>, std::less<>> resources;
    return resources;
}

}

ResourceRegistration::ResourceRegistration(std::string_view name, std::span<const std::uint8_t> data)
{
    // emplace keeps the first entry when a name is registered twice.
    registry().emplace(std::string(name), data);
}

std::span<const std::uint8_t> FindResource(std::string_view name)
{
    auto found = registry().find(name);
    if (found == registry().end())
        return {};
    return found->second;
}

}
