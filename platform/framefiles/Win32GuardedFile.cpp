#include "platform/framefiles/GuardedFile.h"

#include "platform/core/StreamErrors.h"
#include "platform/core/Win32Utf16.h"

#include <algorithm>
#include <windows.h>

namespace FrameFiles {

// Opened so that others may only read while we do: the open fails while any
// other program has the file open for writing, and no one can open it for
// writing until we are done. A file server enforces the same for every client.
GuardedFile::GuardedFile(const std::string& fileName)
    : m_file_name(fileName)
{
    HANDLE handle = ::CreateFileW(Core::SystemFileName(fileName), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw Core::FileOpenError(fileName);
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    LARGE_INTEGER size {};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
        ::CloseHandle(handle);
        throw Core::FileOpenError(fileName);
    }
    m_size = std::uint64_t(size.QuadPart);
    // Only a file the network redirector serves (on a share, named by its
    // server or through a mapped drive) has a remote protocol to report.
    FILE_REMOTE_PROTOCOL_INFO remote {};
    m_shared = ::GetFileInformationByHandleEx(handle, FileRemoteProtocolInfo, &remote, sizeof remote) != FALSE;
}

GuardedFile::~GuardedFile() { ::CloseHandle(reinterpret_cast<HANDLE>(m_handle)); }

void GuardedFile::read_at(std::uint64_t offset, std::uint8_t* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at {};
        at.Offset = DWORD(offset + done);
        at.OffsetHigh = DWORD((offset + done) >> 32);
        DWORD got = 0;
        const DWORD wanted = DWORD(std::min<std::size_t>(size - done, MAXDWORD));
        if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer + done, wanted, &got, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                throw Core::FileOpenError(m_file_name);
            throw Core::EReadError(Core::SReadError);
        }
        if (got == 0)
            throw Core::FileOpenError(m_file_name);
        done += got;
    }
}

// No one could write the file while it was open here: a short file is
// short, and nothing changed while it was read.
void GuardedFile::expect_size(std::uint64_t) const { }

void GuardedFile::finish() { }

}
