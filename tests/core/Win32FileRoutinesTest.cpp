/*
 * Checks that a frame file can be found and read when its path is longer than MAX_PATH. A helper
 * builds a chain of nested folders under the temporary folder and writes the file through prefixed
 * names, while the routines under test get the plain UTF-8 path. The helper's destructor removes
 * whatever it recorded, so it must outlive every read.
 */
#include "platform/core/FileRoutines.h"
#include "platform/core/Win32Utf16.h"
#include "tests/support/ReadGuarded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {

// A folder deeper than the system's classic 260-character limit, made and
// removed through extended-length names, which the system takes as they are.
class DeepFolder {
public:
    DeepFolder()
    {
        // GetTempPathW returns the length without the terminator, so the second resize trims the
        // buffer to the text alone.
        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(::GetTempPathW(DWORD(temp.size()), temp.data()));
        m_path = temp + L"frameplayer-deep-" + std::to_wstring(::GetCurrentProcessId());
        m_levels.push_back(m_path);
        // The loop stops at 520 characters or more, twice MAX_PATH, and records the levels with
        // parents first.
        while (m_path.size() < 2 * MAX_PATH) {
            m_path += L"\\효과2-a-folder-name-of-forty-characters";
            m_levels.push_back(m_path);
        }
        // CreateDirectoryW makes only the last folder of a path, so each parent has to be made
        // before its child.
        for (const auto& level : m_levels)
            ::CreateDirectoryW(Extended(level).c_str(), nullptr);
    }
    ~DeepFolder()
    {
        // RemoveDirectoryW takes only empty folders: files go first, then the levels from the
        // deepest up.
        for (const auto& file : m_files)
            ::DeleteFileW(Extended(file).c_str());
        for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level)
            ::RemoveDirectoryW(Extended(*level).c_str());
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // Writes a file in the folder; its path in UTF-8, as the program spells it.
    std::string write(const std::wstring& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::wstring path = m_path + L"\\" + name;
        HANDLE file = ::CreateFileW(
            Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        m_files.push_back(path);
        return Core::ToUtf8(path);
    }
    std::string path() const { return Core::ToUtf8(m_path); }

private:
    static std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

    std::wstring m_path;
    std::vector<std::wstring> m_levels;
    std::vector<std::wstring> m_files;
};

TEST(Win32FileRoutinesTest, AFrameInAFolderDeeperThanTheClassicLimitIsFoundAndRead)
{
    DeepFolder folder;
    const std::vector<std::uint8_t> bytes{'B', 'M', 1, 2, 3};
    const std::string frame = folder.write(L"001.bmp", bytes);
    ASSERT_GT(frame.size(), std::size_t(MAX_PATH));

    EXPECT_TRUE(Core::FileExists(frame));
    EXPECT_FALSE(Core::FileExists(folder.path())) << "a folder is no frame file";
    EXPECT_FALSE(Core::FileExists(folder.path() + "\\002.bmp"));
    EXPECT_EQ(Testing::ReadGuarded(frame), bytes);
    // ".", ".." and "/" mean what they mean in a short path.
    const std::string last = folder.path().substr(folder.path().rfind('\\') + 1);
    // Steps out of the last folder and back in by name, ending on the same file. Behind the
    // extended-length prefix the system would not resolve these parts.
    const std::string roundabout = folder.path() + "\\.\\..\\" + last + "/001.bmp";
    EXPECT_EQ(Testing::ReadGuarded(roundabout), bytes);
}

}
