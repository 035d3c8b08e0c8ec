#include "tests/program/PlayerPictures.h"
#include "tests/program/ProgramScreenTestFixture.h"
#include "tests/support/linux/BusyProcesses.h"
#include "tests/support/x11/RunProgram.h"
#include "tests/support/x11/Xdo.h"
#include "tests/support/x11/XvfbSession.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// What the Windows program looks like to the window system under Wine, which
// the toolkit's program has no counterpart of. (The test program's global X
// server comes with ProgramScreenTest.cpp.)
namespace ScreenTest {
namespace {

using WineProgramScreenTest = ProgramScreenTestFixture;

// The button face of Wine's colour scheme, where Wine keeps it (the
// registry's Control Panel\Colors), set to another colour for as long as this
// lives, as a custom or High Contrast scheme would. A Wine session reads the
// colours once, so each change ends the session (and any program in it).
class SystemButtonFace {
public:
    explicit SystemButtonFace(Rgb face)
    {
        set(std::to_string(face.red) + " " + std::to_string(face.green) + " " + std::to_string(face.blue));
    }
    ~SystemButtonFace() { set(m_before); }
    SystemButtonFace(const SystemButtonFace&) = delete;
    SystemButtonFace& operator=(const SystemButtonFace&) = delete;

private:
    static constexpr const char* kKey = "HKCU\\Control Panel\\Colors";

    // "    ButtonFace    REG_SZ    240 240 240"
    static std::string Read()
    {
        const ProgramResult result = RunProgram({"wine", "reg", "query", kKey, "/v", "ButtonFace"});
        const std::string type = "REG_SZ";
        const auto at = result.output.find(type);
        if (result.exit_code != 0 || at == std::string::npos)
            throw std::runtime_error("Wine's registry has no ButtonFace");
        const auto first = result.output.find_first_not_of(' ', at + type.size());
        return result.output.substr(first, result.output.find_first_of("\r\n", first) - first);
    }
    static void set(const std::string& face)
    {
        const ProgramResult result =
            RunProgram({"wine", "reg", "add", kKey, "/v", "ButtonFace", "/t", "REG_SZ", "/d", face, "/f"});
        if (result.exit_code != 0)
            throw std::runtime_error("cannot set Wine's ButtonFace");
        // Ends with 1 when no session is running.
        RunProgram({"wineserver", "-k"});
    }

    std::string m_before = Read();
};

// The form's colour is the system's button face: the background and the
// see-through pixels of the views show the face the user's scheme has.
TEST_F(WineProgramScreenTest, TheFormAndItsSeeThroughPixelsShowTheSystemsButtonFace)
{
    constexpr Rgb kFace{200, 120, 40};
    const SystemButtonFace face(kFace);
    write_frame_file(1, FrameFile(1));
    const WindowId window = start(kProgramName);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_for_client("the form in the system's face",
                                [&](const RgbImage& client) { return StartMismatch(client, kFace); }));
    click_button();
    wait_for_client("frame 1 over the system's face",
                    [&](const RgbImage& client) { return FrameMismatch(client, 1, kFace); });
}

// The application's window owns the form, which Windows gives no taskbar
// button of its own; the owner is the window titled with the application
// title. (That the form asks for no taskbar entry shows under a window
// manager: WineProgramWindowManagerTest.)
TEST_F(WineProgramScreenTest, TheFormIsTheApplicationWindows)
{
    const WindowId window = start(kProgramName);
    ASSERT_NE(window, 0u);
    const WindowId owner = window_manager->transient_for(window);
    ASSERT_NE(owner, 0u);
    EXPECT_EQ(Xdo::WindowName(owner), kTitle);
}

// The system's box gives the form back its activation, and the form the focus
// back to its button, however busy the machine: after every box Enter presses
// the button again.
TEST_F(WineProgramScreenTest, OnABusyMachineEnterPressesTheButtonAfterEveryErrorBox)
{
    const Testing::BusyProcesses busy(6);
    ASSERT_TRUE(busy.running());
    const WindowId window = start_shown({1});
    ASSERT_NE(window, 0u);
    write_frame_file(2, kNotABitmap);
    play_through_error_boxes(window, 4, [&](WindowId active) {
        window_manager->activate(active);
        return true;
    });
}

// Windows' search order for the planted names, for as long as this lives:
// a DLL of that name in the program's folder first, the system's after it.
class DllsTakenFromTheProgramsFolder {
public:
    explicit DllsTakenFromTheProgramsFolder(const std::string& names)
    {
        if (const char* before = std::getenv(kVariable))
            m_before = before;
        const std::string rules = (m_before ? *m_before + ";" : std::string()) + names + "=n,b";
        ::setenv(kVariable, rules.c_str(), 1);
    }
    ~DllsTakenFromTheProgramsFolder()
    {
        if (m_before)
            ::setenv(kVariable, m_before->c_str(), 1);
        else
            ::unsetenv(kVariable);
    }
    DllsTakenFromTheProgramsFolder(const DllsTakenFromTheProgramsFolder&) = delete;
    DllsTakenFromTheProgramsFolder& operator=(const DllsTakenFromTheProgramsFolder&) = delete;

private:
    static constexpr const char* kVariable = "WINEDLLOVERRIDES";
    std::optional<std::string> m_before;
};

// Unpacked into Downloads, the program may find a DLL a web page dropped
// there under the name of one it uses but Windows does not count among its
// known DLLs: none of them is ever loaded, and the player plays.
TEST_F(WineProgramScreenTest, ADllPlantedBesideTheProgramNeverRunsAndThePlayerPlays)
{
    const std::vector<std::string> planted = {"winmm.dll", "dwmapi.dll", "comctl32.dll"};
    for (const std::string& name : planted)
        std::filesystem::copy_file(WINDOWS_PLANTED_DLL, folder.path() / name);
    const DllsTakenFromTheProgramsFolder search("winmm,dwmapi,comctl32");
    write_frame_file(1, FrameFile(1));
    // A planted DLL's code may keep the program from showing its window at
    // all; whether it ran is checked either way.
    if (start(kProgramName) != 0 && wait_for_client("the form before the first press", [](const RgbImage& client) {
            return StartMismatch(client);
        })) {
        click_button();
        EXPECT_TRUE(wait_for_client("frame 1", [](const RgbImage& client) { return FrameMismatch(client, 1); }));
    }
    // Named as the loader spelt the DLL's name, in whatever case.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().extension(), ".ran") << entry.path().stem() << " was loaded from beside the program";
}

}
}
