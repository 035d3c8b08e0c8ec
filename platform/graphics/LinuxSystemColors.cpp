#include "platform/graphics/Color.h"

namespace Graphics {

// The classic light scheme: a light grey face, black text.
TColor SystemColor(std::uint8_t index)
{
    constexpr std::uint8_t kButtonFace = clBtnFace & 0xFF;
    return index == kButtonFace ? RGB(240, 240, 240) : clBlack;
}

}
