#pragma once

#include <cstdint>

namespace Graphics {

// Red in the lowest byte, then green, then blue. Values with the top byte set
// name system colours by the system's index in the lowest byte, resolved by
// ColorToRGB.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clWindowText = 0xFF000008;
// "No colour chosen": a bitmap's transparent colour before one is set.
inline constexpr TColor clDefault = 0x20000000;

constexpr TColor RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return red | (green << 8) | (blue << 16);
}
constexpr std::uint8_t GetRValue(TColor color) { return color & 0xFF; }
constexpr std::uint8_t GetGValue(TColor color) { return (color >> 8) & 0xFF; }
constexpr std::uint8_t GetBValue(TColor color) { return (color >> 16) & 0xFF; }

// The colour the system gives a system colour's index, as it stands now: on
// Windows the user's choice (themes and High Contrast change it), elsewhere
// the classic one.
TColor SystemColor(std::uint8_t index);

inline TColor ColorToRGB(TColor color)
{
    return (color & 0xFF000000) == 0xFF000000 ? SystemColor(color & 0xFF) : color & 0xFFFFFF;
}

}
