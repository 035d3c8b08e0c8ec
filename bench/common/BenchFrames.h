#pragma once

#include "platform/graphics/Color.h"

#include <filesystem>
#include <vector>

namespace Bench {

inline constexpr int kFrameWidth = 128;
inline constexpr int kFrameHeight = 80;

// Frame `number` (from 1) of the suite's test effect, top row first: a bar
// sweeping over the see-through key colour, so that every frame differs from
// the one before it on screen, the last from the first too.
std::vector<Graphics::TColor> FramePixels(int number);

// Writes frames 1 to `count` as 24-bit files into the effect folder beside
// the executable's folder `directory`, creating it.
void WriteEffect(const std::filesystem::path& directory, int count);

}
