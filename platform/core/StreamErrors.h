#pragma once

#include "platform/core/Exception.h"

namespace Core {

// The loader's failures, kept apart so callers and tests can tell them by type.
class EStreamError : public Exception {
    using Exception::Exception;
};

class EReadError : public EStreamError {
    using EStreamError::EStreamError;
};

class EFOpenError : public EStreamError {
    using EStreamError::EStreamError;
};

class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SFOpenError = "Cannot open file %s";

}
