#include "platform/core/Win32Utf16.h"

#include <climits>
#include <stdexcept>
#include <windows.h>

namespace Core {

namespace {

int CheckedLength(std::size_t length)
{
    if (length > std::size_t(INT_MAX))
        throw std::length_error("text too long for the system's conversion");
    return int(length);
}

}

std::wstring ToUtf16(std::string_view text)
{
    std::wstring wide;
    ToUtf16(text, wide);
    return wide;
}

void ToUtf16(std::string_view text, std::wstring& wide)
{
    wide.clear();
    if (text.empty())
        return;
    const int length = CheckedLength(text.size());
    wide.resize(std::size_t(::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0)));
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), int(wide.size()));
}

std::string ToUtf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length = CheckedLength(text.size());
    std::string narrow(std::size_t(::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr)),
                       '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), int(narrow.size()), nullptr, nullptr);
    return narrow;
}

}
