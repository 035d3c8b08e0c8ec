/*
 * Sets the application's executable name inside a temporary folder, and tears the program's
 * components down before that folder goes.
 */
#include "tests/support/HeadlessProgram.h"

#include "app/Unit1.h"

namespace Testing {

HeadlessProgram::HeadlessProgram(const std::string& label)
    : m_folder(label)
{
    m_app->SetExeName(Utf8(folder() / "Frameplayer.bin"));
}

HeadlessProgram::~HeadlessProgram()
{
    // Members are destroyed in reverse order, the folder before the application, so the components
    // are destroyed here while the folder still exists.
    m_app->DestroyComponents();
    Form1 = nullptr;
}

std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    // u8string yields char8_t text, which does not convert to std::string, so the bytes are copied
    // one for one.
    return std::string(text.begin(), text.end());
}

}
