/*
 * Carries out the steps the player tests share: it puts numbered frame files into the effect
 * folder, presses the button and fires the timer, pumping messages after each firing.
 */
#include "tests/app/PlayerFixture.h"

#include "app/EffectFiles.h"
#include "tools/bmp/BmpWriter.h"

#include <fstream>

// The members are built before this body runs, so the program's temporary folder is already known.
PlayerFixture::PlayerFixture() { std::filesystem::create_directories(EffectFolderPath()); }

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
    return app.folder() / std::u8string(EffectFolder.begin(), EffectFolder.end());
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
    // The temporary stream closes at the end of this statement, so the next tick reads a complete
    // file.
    std::ofstream(FramePath(number), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
