/*
 * Registers a window class on construction; a refusal is not raised there but surfaces at name().
 */
#include "platform/messaging/Win32WindowClass.h"

#include <system_error>

namespace Messaging {

Win32WindowClass::Win32WindowClass(const wchar_t* name, ::WNDPROC procedure, ::HCURSOR cursor)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = cursor;
    windowClass.lpszClassName = name;
    m_atom = ::RegisterClassExW(&windowClass);
}

const wchar_t* Win32WindowClass::name() const
{
    if (m_atom == 0)
        throw std::system_error(int(::GetLastError()), std::system_category(), "RegisterClassEx");
    // The atom is packed into a pointer value: pass it to window functions, never read it as text.
    return MAKEINTATOM(m_atom);
}

}
