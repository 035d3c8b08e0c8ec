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

// The name for the system's wide-character functions, in storage kept per
// thread: a tick's existence test and load allocate nothing for it.
const wchar_t* SystemName(const std::string& fileName)
{
    thread_local std::wstring wide;
    ToUtf16(fileName, wide);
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
