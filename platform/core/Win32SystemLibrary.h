#pragma once

#include <string>
#include <windows.h>

namespace Core {

// A DLL outside the system's known DLLs, loaded at run time from the system
// folder alone: a file of that name planted beside the executable or in the
// current directory is never taken. Null when the system has no such DLL;
// a function it lacks is null too, so the caller refuses as it would when
// the system refuses.
class Win32SystemLibrary final {
public:
    explicit Win32SystemLibrary(const std::wstring& name);
    ~Win32SystemLibrary();
    Win32SystemLibrary(const Win32SystemLibrary&) = delete;
    Win32SystemLibrary& operator=(const Win32SystemLibrary&) = delete;

    bool loaded() const { return m_module != nullptr; }
    template <typename Function>
    Function* function(const char* name) const
    {
        // Through the one pointer type the compiler takes as any function's.
        return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address(name)));
    }

private:
    FARPROC address(const char* name) const;

    HMODULE m_module;
};

// Later loads, the system's own on the program's behalf included, look in
// the system folder only. Called first thing, before any window is made.
void Win32RestrictDllSearchToSystem();

}
