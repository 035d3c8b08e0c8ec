#pragma once

#include "app/Unit1.h"
#include "platform/forms/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/screen/headless/HeadlessBackend.h"
#include "tests/support/FakeTimerService.h"
#include "timer/TimerCallback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The program on a headless screen and a fake timer service, standing in a
// temporary folder of its own so each test has its own frames.
class PlayerFixture : public testing::Test {
protected:
    PlayerFixture();
    ~PlayerFixture() override;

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
    // A path as the program spells it: UTF-8.
    static std::string Utf8(const std::filesystem::path& path);

    Screen::HeadlessBackend::Window& Window() { return *headless->windows().at(0); }
    const std::vector<Screen::HeadlessBackend::ErrorBox>& Boxes() { return headless->error_boxes(); }

    Testing::FakeTimerService service;
    Forms::ScopedApplication app;
    Screen::HeadlessBackend* headless = nullptr;
    std::filesystem::path folder;
};
