#pragma once

#include "tests/support/HeadlessApplication.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <string>

namespace Testing {

// The program on the headless screen, its executable standing in a temporary
// folder of its own, so that its frame folder holds only the run's frames.
// The timer service is the caller's: a fake one or the real one.
class HeadlessProgram {
public:
    // `label` names the folder (see TemporaryFolder).
    explicit HeadlessProgram(const std::string& label);
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    Forms::TApplication* operator->() { return m_app.operator->(); }
    Screen::HeadlessBackend& screen() { return m_app.screen(); }
    // The executable's folder.
    const std::filesystem::path& folder() const { return m_folder.path(); }

private:
    HeadlessApplication m_app;
    TemporaryFolder m_folder;
};

// A path as the program spells it: UTF-8 (a narrow string makes a path in
// the system's code page on Windows).
std::string Utf8(const std::filesystem::path& path);

}
