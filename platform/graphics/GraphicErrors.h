#pragma once

#include "platform/core/Exception.h"

namespace Graphics {

// A picture the loader cannot make sense of: a file of an unknown kind, or a
// bitmap whose headers or pixels are not valid.
class EInvalidGraphic : public Core::Exception {
    using Exception::Exception;
};

inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";

}
