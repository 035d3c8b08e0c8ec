#include "platform/core/FileRoutines.h"

#include "platform/core/StreamErrors.h"
#include "platform/core/Win32Utf16.h"

#include <windows.h>

namespace Core {

const char PathDelim = '\\';

std::string RunningExecutable()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A path that filled the buffer may have been cut short.
        if (length < path.size()) {
            path.resize(length);
            return ToUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

// A directory or a device of that name is no frame file.
bool FileExists(const std::string& fileName)
{
    const DWORD attributes = ::GetFileAttributesW(SystemFileName(fileName));
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

}
