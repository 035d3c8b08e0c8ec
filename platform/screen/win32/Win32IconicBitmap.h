#pragma once

// Before the system's header, whose macros would rename the colour helpers.
#include "platform/graphics/Bitmap.h"

#include <memory>
#include <type_traits>
#include <windows.h>

namespace Screen {

struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const { ::DeleteObject(bitmap); }
};
using Win32Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// The picture as the desktop window manager takes it for a window's
// thumbnail or live preview: a wholly opaque 32-bit bitmap of the given size,
// each pixel the picture's nearest one. Null for an empty picture or size.
Win32Bitmap MakeWin32IconicBitmap(const Graphics::TBitmap& picture, int width, int height);

}
