#include "bench/tick_path/HeadlessPlayer.h"

#include "app/EffectFiles.h"
#include "platform/forms/Form.h"
#include "platform/screen/headless/HeadlessBackend.h"
#include "timer/TimerCallback.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace Bench {

HeadlessPlayer::HeadlessPlayer(int frames, const FrameWriter& write)
    : m_frames(frames)
    , m_folder(std::filesystem::temp_directory_path() / ("frameplayer-bench-" + std::to_string(::getpid())))
{
    Timer::TickPending.store(false);
    auto screen = std::make_unique<Screen::HeadlessBackend>();
    m_screen = screen.get();
    m_app->SetBackend(std::move(screen));
    std::filesystem::remove_all(m_folder);
    write(m_folder, frames);
    m_app->SetExeName((m_folder / "frameplayer").string());
    m_app->CreateForm(Form1);
    Form1->Show();
    PressStart();
    m_event = m_service.live_events().at(0);
}

HeadlessPlayer::~HeadlessPlayer()
{
    m_app->DestroyComponents();
    Form1 = nullptr;
    std::filesystem::remove_all(m_folder);
    Timer::TickPending.store(false);
}

void HeadlessPlayer::Tick()
{
    if (Form1->GetFrameNumber() > m_frames)
        PressStart();
    m_service.fire(m_event);
    m_app->ProcessMessages();
}

void HeadlessPlayer::PressStart()
{
    if (!m_screen->windows().at(0)->press("Button1"))
        throw std::runtime_error("the form has no Button1");
}

std::string HeadlessPlayer::FramePath(int number) const
{
    return (m_folder / EffectFolder / FrameFileName(number)).string();
}

}
