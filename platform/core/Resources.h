#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Core {

// Data linked into the executable under a name (the stored form description,
// the icon). Generated sources register theirs before main runs.
// Empty when there is no resource of that name.
std::span<const std::uint8_t> FindResource(std::string_view name);

class ResourceRegistration {
public:
    ResourceRegistration(std::string_view name, std::span<const std::uint8_t> data);
};

}
