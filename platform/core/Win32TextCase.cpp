/*
 * Lowers text in a UTF-16 copy, since CharLowerBuffW works in place on wide characters.
 */
#include "platform/core/TextCase.h"

#include "platform/core/Win32Utf16.h"

#include <windows.h>

namespace Core {

std::string AnsiLowerCase(std::string_view text)
{
    std::wstring wide = ToUtf16(text);
    if (!wide.empty())
        ::CharLowerBuffW(wide.data(), DWORD(wide.size()));
    return ToUtf8(wide);
}

}
