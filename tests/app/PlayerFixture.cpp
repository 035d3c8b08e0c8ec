#include "tests/app/PlayerFixture.h"

#include "app/EffectFiles.h"
#include "tools/bmp/BmpWriter.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

PlayerFixture::PlayerFixture()
{
    Timer::TickPending.store(false);
    auto backend = std::make_unique<Screen::HeadlessBackend>();
    headless = backend.get();
    app->SetBackend(std::move(backend));
    // A parameterised test's name holds a "/", which must not become a subfolder.
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    folder = std::filesystem::temp_directory_path() / ("frameplayer-test-" + std::to_string(::getpid()) + "-" + test);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(EffectFolderPath());
    app->SetExeName(Utf8(folder / "Frameplayer.bin"));
}

PlayerFixture::~PlayerFixture()
{
    app->DestroyComponents();
    Form1 = nullptr;
    std::filesystem::remove_all(folder);
    Timer::TickPending.store(false);
}

void PlayerFixture::Tick()
{
    service.fire_all();
    Pump();
}

void PlayerFixture::Press() { ASSERT_TRUE(Window().press("Button1")); }

std::vector<std::string> PlayerFixture::TakeCalls()
{
    auto calls = service.calls;
    service.clear_calls();
    return calls;
}

std::filesystem::path PlayerFixture::EffectFolderPath() const
{
    return folder / std::u8string(EffectFolder.begin(), EffectFolder.end());
}

std::string PlayerFixture::Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path PlayerFixture::FramePath(int number) const
{
    return EffectFolderPath() / FrameFileName(number);
}

void PlayerFixture::WriteFrame(int number, int width, int height, const std::vector<Graphics::TColor>& pixels)
{
    WriteFrameBytes(number, Tools::EncodeBmp24(width, height, pixels));
}

void PlayerFixture::WriteFrameBytes(int number, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(FramePath(number), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
