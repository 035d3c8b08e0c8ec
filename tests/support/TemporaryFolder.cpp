#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <unistd.h>

namespace Testing {

namespace {

// Several folders of one process live at once (a fixture's beside a test's own).
std::string UniqueName(const std::string& label)
{
    static std::atomic<int> made = 0;
    return "frameplayer-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
}

}

TemporaryFolder::TemporaryFolder(const std::string& label)
    : m_path(std::filesystem::temp_directory_path() / UniqueName(label))
{
    // One left by an earlier process of the same number.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}
