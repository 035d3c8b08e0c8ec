#pragma once

#include "app/Unit1.h"
#include "platform/graphics/Bitmap.h"
#include "platform/screen/headless/HeadlessBackend.h"
#include "tests/support/FakeTimerService.h"
#include "tests/support/HeadlessProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The program on a headless screen and a fake timer service, standing in a
// temporary folder of its own so each test has its own frames.
class PlayerFixture : public testing::Test {
protected:
    PlayerFixture();

    void CreateMainForm() { app->CreateForm(Form1); }
    // One period of the timer, then the loop runs what it queued.
    void Tick();
    void Press();
    void Pump() { Forms::Application->ProcessMessages(); }
    std::vector<std::string> TakeCalls();

    // Writes frame `number` of the effect folder; pixels top row first.
    void WriteFrame(int number, int width, int height, const std::vector<Graphics::TColor>& pixels);
    void WriteFrameBytes(int number, const std::vector<std::uint8_t>& bytes);
    std::filesystem::path FramePath(int number) const;
    // The folder's name is UTF-8, as the program spells it, on every system
    // (a narrow string makes a path in the system's code page on Windows).
    std::filesystem::path EffectFolderPath() const;

    Screen::HeadlessBackend::Window& Window() { return *app.screen().windows().at(0); }
    const std::vector<Screen::HeadlessBackend::ErrorBox>& Boxes() { return app.screen().error_boxes(); }

    Testing::FakeTimerService service;
    Testing::HeadlessProgram app { "test" };
};
