#pragma once

#include <windows.h>

namespace Messaging {

// A window class of the program's own module, registered with the system
// when it is made; one object a class, kept for as long as the program runs.
class Win32WindowClass {
public:
    Win32WindowClass(const wchar_t* name, ::WNDPROC procedure, ::HCURSOR cursor = nullptr);
    Win32WindowClass(const Win32WindowClass&) = delete;
    Win32WindowClass& operator=(const Win32WindowClass&) = delete;

    // What windows of the class are created and found by; raises
    // std::system_error when the system refused the class.
    const wchar_t* name() const;

private:
    ::ATOM m_atom;
};

}
