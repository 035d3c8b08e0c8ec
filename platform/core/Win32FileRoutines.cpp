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

enum class Access { Sequential, Pieces };

// Opened so that others may only read while we do: the open fails while any
// other program has the file open for writing, and no one can open it for
// writing until we are done. A file read in pieces gets no sequential-scan
// hint, so the system does not read ahead past them.
FileHandle OpenForReading(const std::string& fileName, Access access)
{
    const DWORD hint = access == Access::Sequential ? FILE_FLAG_SEQUENTIAL_SCAN : 0;
    HANDLE handle = ::CreateFileW(SystemName(fileName), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | hint, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    FileHandle file(handle);
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return nullptr;
    return file;
}

// Pieces of a file that no one can write while it is open here, so the size
// taken at the open holds.
class PositionedReads final : public PositionedFile {
public:
    PositionedReads(HANDLE handle, std::size_t size)
        : m_handle(handle)
        , m_size(size)
    {
    }

    std::size_t size() const override { return m_size; }

    void read_at(std::size_t offset, std::span<std::uint8_t> buffer) override
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const std::uint64_t at = offset + done;
            OVERLAPPED position{};
            position.Offset = DWORD(at);
            position.OffsetHigh = DWORD(at >> 32);
            DWORD got = 0;
            const DWORD wanted = DWORD(std::min<std::size_t>(buffer.size() - done, MAXDWORD));
            if (!::ReadFile(m_handle, buffer.data() + done, wanted, &got, &position) || got == 0)
                throw EReadError(SReadError);
            done += got;
        }
    }

private:
    HANDLE m_handle;
    std::size_t m_size;
};

}

void ReadFileBytes(const std::string& fileName, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    const FileHandle file = OpenForReading(fileName, Access::Sequential);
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

void ReadFileAt(const std::string& fileName, std::size_t limit, PositionedFile::Load& load)
{
    const FileHandle file = OpenForReading(fileName, Access::Pieces);
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size))
        throw FileOpenError(fileName);
    if (std::uint64_t(size.QuadPart) > limit)
        throw EReadError(SReadError);
    PositionedReads reads(file.get(), std::size_t(size.QuadPart));
    load.load(reads);
}

}
