#include "platform/graphics/Color.h"

#include <windows.h>

namespace Graphics {

// Our system colours carry the system's own indices, and a COLORREF is laid
// out as a TColor is.
static_assert((clBtnFace & 0xFF) == COLOR_BTNFACE && (clWindowText & 0xFF) == COLOR_WINDOWTEXT);

TColor SystemColor(std::uint8_t index)
{
    return TColor(::GetSysColor(index));
}

}
