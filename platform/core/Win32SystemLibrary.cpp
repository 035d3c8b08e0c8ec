/*
 * Ties a DLL's load and release to one object's lifetime, so function pointers taken from it must
 * not be called once it is destroyed.
 */
#include "platform/core/Win32SystemLibrary.h"

namespace Core {

Win32SystemLibrary::Win32SystemLibrary(const std::wstring& name)
    : m_module(::LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
{
}

Win32SystemLibrary::~Win32SystemLibrary()
{
    if (m_module)
        ::FreeLibrary(m_module);
}

FARPROC Win32SystemLibrary::address(const char* name) const
{
    return m_module ? ::GetProcAddress(m_module, name) : nullptr;
}

void Win32RestrictDllSearchToSystem()
{
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}
