#pragma once

#include "app/Unit1.h"
#include "bench/common/BenchFrames.h"
#include "tests/support/FakeTimerService.h"
#include "tests/support/HeadlessProgram.h"

#include <filesystem>
#include <functional>
#include <string>

namespace Bench {

// The program on the headless screen and the fake timer service, standing in
// a temporary folder of its own with the suite's frames (or those `write`
// puts beside the executable's folder it is given), playing.
class HeadlessPlayer {
public:
    static constexpr int kFrames = 50;
    using FrameWriter = std::function<void(const std::filesystem::path& directory, int count)>;

    explicit HeadlessPlayer(int frames = kFrames, const FrameWriter& write = WriteEffect);

    // One period of the timer: the service fires, the loop dispatches the
    // tick and the form's handler shows the next frame. After the last frame
    // the button is pressed again, so every tick shows a frame.
    void Tick();
    TForm1& Form() { return *Form1; }
    std::string FramePath(int number) const;

private:
    void PressStart();

    Testing::FakeTimerService m_service;
    MmSystem::UINT m_event = 0;
    Testing::HeadlessProgram m_program { "bench" };
    int m_frames;
};

}
