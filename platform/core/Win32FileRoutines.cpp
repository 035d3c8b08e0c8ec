#include "platform/core/FileRoutines.h"

#include "platform/core/StreamErrors.h"
#include "platform/core/Win32Utf16.h"

#include <algorithm>
#include <memory>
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

// The name for the system's wide-character functions, in storage kept per
// thread: a tick's existence test and load allocate nothing for it.
const wchar_t* SystemName(const std::string& fileName)
{
    thread_local std::wstring wide;
    ToUtf16(fileName, wide);
    MakeExtendedLength(wide);
    return wide.c_str();
}

}

// A directory or a device of that name is no frame file.
bool FileExists(const std::string& fileName)
{
    const DWORD attributes = ::GetFileAttributesW(SystemName(fileName));
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

// Opened so that others may only read while we do: the open fails while any
// other program has the file open for writing, and no one can open it for
// writing until we are done.
FileHandle OpenForReading(const std::string& fileName)
{
    HANDLE handle = ::CreateFileW(SystemName(fileName), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    FileHandle file(handle);
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return nullptr;
    return file;
}

}

void ReadFileBytes(const std::string& fileName, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    const FileHandle file = OpenForReading(fileName);
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size))
        throw FileOpenError(fileName);
    if (std::uint64_t(size.QuadPart) > limit)
        throw EReadError(SReadError);
    // No one can write the file while it is open here, so its size holds.
    bytes.resize(std::size_t(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD wanted = DWORD(std::min<std::size_t>(bytes.size() - done, MAXDWORD));
        if (!::ReadFile(file.get(), bytes.data() + done, wanted, &got, nullptr))
            throw EReadError(SReadError);
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
}

}
