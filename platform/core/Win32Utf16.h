#pragma once

#include <string>
#include <string_view>

namespace Core {

// Our strings are UTF-8; the system's wide-character functions take UTF-16.
// Text that is not valid UTF-8 (or UTF-16) comes out with replacement characters.
std::wstring ToUtf16(std::string_view text);
// The same into `wide`, whose storage is reused when it is big enough.
void ToUtf16(std::string_view text, std::wstring& wide);
std::string ToUtf8(std::wstring_view text);

// The name for the system's wide-character file functions, made
// extended-length where it is too long for the short form, in storage kept per
// thread: a tick's existence test and load allocate nothing for it.
const wchar_t* SystemFileName(const std::string& fileName);

}
