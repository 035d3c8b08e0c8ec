#pragma once

#include <filesystem>
#include <string>

namespace Testing {

// A folder of its own in the system's temporary folder, removed with all it
// holds when the object goes. `label` says whose it is, should one be left
// behind by a crash.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& label);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}
