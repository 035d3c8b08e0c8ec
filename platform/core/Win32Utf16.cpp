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

namespace {

// A name of MAX_PATH characters or more reaches the file system only as an
// extended-length name ("\\?\C:\...", "\\?\UNC\server\share\..."), unless
// the machine's policy lifts the limit. The system takes such a name as it
// stands, so it is made absolute and normal first, as a short one would be.
void MakeExtendedLength(std::wstring& name)
{
    thread_local std::wstring full;
    if (name.size() < MAX_PATH || name.starts_with(LR"(\\?\)"))
        return;
    const DWORD needed = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    full.resize(needed);
    const DWORD length = ::GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return;
    full.resize(length);
    if (full.starts_with(LR"(\\.\)"))
        name = full;
    else if (full.starts_with(LR"(\\)"))
        name.assign(LR"(\\?\UNC)").append(full, 1);
    else
        name.assign(LR"(\\?\)").append(full);
}

}

const wchar_t* SystemFileName(const std::string& fileName)
{
    thread_local std::wstring wide;
    ToUtf16(fileName, wide);
    MakeExtendedLength(wide);
    return wide.c_str();
}

}
