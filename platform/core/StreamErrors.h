#pragma once

#include "platform/core/Exception.h"

#include <string>
#include <string_view>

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

inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SFOpenError = "Cannot open file %s";

// "Cannot open file <name>".
inline EFOpenError FileOpenError(const std::string& fileName)
{
    const std::string_view format = SFOpenError;
    const std::size_t at = format.find("%s");
    return EFOpenError(std::string(format.substr(0, at)).append(fileName).append(format.substr(at + 2)));
}

}
