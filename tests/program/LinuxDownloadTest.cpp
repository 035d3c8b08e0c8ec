// The Linux download as a user meets it: the unpacked folder (named by
// FRAMEPLAYER_DOWNLOAD) started from elsewhere, as a file manager starts it,
// under a real window manager on a private X server; its window shows the
// form, and one press plays the demo effect beside it through to its last
// frame. Built statically against GoogleTest, so that it runs where only a
// desktop's libraries are. FRAMEPLAYER_SCREENSHOT, when set, names a PNG
// file for the screen once the last frame is shown.

#include "app/EffectFiles.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "tests/program/PlayerPictures.h"
#include "tests/support/ReadAll.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/x11/FakeWindowManager.h"
#include "tests/support/x11/ScreenGrab.h"
#include "tests/support/x11/Spawn.h"
#include "tests/support/x11/WindowManagerSession.h"
#include "tests/support/x11/Xdo.h"
#include "tests/support/x11/XvfbSession.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ScreenTest {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(new XvfbSession);
[[maybe_unused]] ::testing::Environment* const kWindowManager =
    ::testing::AddGlobalTestEnvironment(new WindowManagerSession);

// Generous: the demo takes seven seconds to play, and the machine may be busy.
constexpr std::chrono::seconds kWaitLimit{60};
constexpr std::chrono::milliseconds kPollPause{5};

// The frames of the folder, 001.bmp up to the first missing one.
std::vector<std::unique_ptr<Graphics::TBitmap>> ReadFrames(const fs::path& folder)
{
    std::vector<std::unique_ptr<Graphics::TBitmap>> frames;
    for (int number = 1; fs::exists(folder / FrameFileName(number)); ++number) {
        frames.push_back(std::make_unique<Graphics::TBitmap>());
        frames.back()->LoadFromBytes(Testing::ReadAll(folder / FrameFileName(number)));
    }
    return frames;
}

// Both views show the frame, the form's colour wherever it is fuchsia.
bool ViewsShow(const RgbImage& client, const Graphics::TBitmap& frame)
{
    for (const Area& view : {kImage1, kImage3}) {
        for (int y = 0; y < view.height; ++y) {
            for (int x = 0; x < view.width; ++x) {
                const Graphics::TColor pixel = frame.Pixel(x, y);
                Rgb wanted{Graphics::GetRValue(pixel), Graphics::GetGValue(pixel), Graphics::GetBValue(pixel)};
                if (wanted == kFuchsia)
                    wanted = kFormColour;
                if (client.at(view.left + x, view.top + y) != wanted)
                    return false;
            }
        }
    }
    return true;
}

class LinuxDownloadTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts the program from the root folder; its visible main window, or 0.
    WindowId start(const fs::path& program)
    {
        fs::current_path("/");
        m_pid = Spawn({program.string()});
        if (m_pid < 0)
            return 0;
        std::vector<WindowId> found;
        bool ended = false;
        Testing::WaitUntil(
            [&] {
                found = Xdo::SearchName("^Form1$");
                ended = found.empty() && waitpid(m_pid, nullptr, WNOHANG) == m_pid;
                return !found.empty() || ended;
            },
            kWaitLimit, kPollPause);
        if (ended) {
            m_pid = -1;
            ADD_FAILURE() << "the program ended before it showed its window";
        }
        return found.empty() ? 0 : found.front();
    }

    WindowGeometry client_area(WindowId window) const { return m_window_manager.geometry(window); }

    RgbImage grab_client(WindowId window) const
    {
        const WindowGeometry client = client_area(window);
        return m_screen.grab(client.left, client.top, client.width, client.height);
    }

    void save_screen() const
    {
        if (const char* path = std::getenv("FRAMEPLAYER_SCREENSHOT"))
            SavePng(m_screen.whole(), path);
    }

private:
    pid_t m_pid = -1;
    ScreenGrab m_screen;
    FakeWindowManager m_window_manager;
};

TEST_F(LinuxDownloadTest, PlaysTheDemoBesideIt)
{
    const char* download = std::getenv("FRAMEPLAYER_DOWNLOAD");
    ASSERT_NE(download, nullptr) << "FRAMEPLAYER_DOWNLOAD names no unpacked download";
    const fs::path folder = fs::absolute(download);
    const auto frames = ReadFrames(folder / EffectFolder);
    ASSERT_GE(frames.size(), 2u) << "no demo effect in " << folder / EffectFolder;

    const WindowId window = start(folder / "frameplayer");
    ASSERT_NE(window, 0u) << "no main window";
    std::string mismatch = "nothing grabbed";
    Testing::WaitUntil([&] { return (mismatch = StartMismatch(grab_client(window))).empty(); }, kWaitLimit,
                       kPollPause);
    ASSERT_EQ(mismatch, "") << "the picture before the first press";

    const WindowGeometry client = client_area(window);
    Xdo::Click(client.left + kButton.left + kButton.width / 2, client.top + kButton.top + kButton.height / 2);
    // Each frame the views show, once for each time it comes up.
    std::vector<int> shown;
    Testing::WaitUntil(
        [&] {
            const RgbImage picture = grab_client(window);
            for (int number = 1; number <= int(frames.size()); ++number) {
                if ((shown.empty() || shown.back() != number) && ViewsShow(picture, *frames[number - 1]))
                    shown.push_back(number);
            }
            return !shown.empty() && shown.back() == int(frames.size());
        },
        kWaitLimit, kPollPause);
    save_screen();
    ASSERT_FALSE(shown.empty()) << "no frame of the demo was shown";
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown.back(), int(frames.size()));
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_GT(shown[i], shown[i - 1]) << "frame " << shown[i] << " came after frame " << shown[i - 1];
}

}
}
