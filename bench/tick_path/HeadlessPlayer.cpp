/*
 * Sets up a playing form and steps it one timer period at a time by firing the fake service's
 * event by hand. Frames are written before the form is created, and the event id is read only
 * after the button press.
 */
#include "bench/tick_path/HeadlessPlayer.h"

#include "app/EffectFiles.h"
#include "platform/forms/Form.h"
#include "platform/screen/headless/HeadlessBackend.h"

#include <stdexcept>

namespace Bench {

HeadlessPlayer::HeadlessPlayer(int frames, const FrameWriter& write)
    : m_frames(frames)
{
    write(m_program.folder(), frames);
    m_program->CreateForm(Form1);
    Form1->Show();
    PressStart();
    m_event = m_service.live_events().at(0);
}

void HeadlessPlayer::Tick()
{
    // With 50 frames, the press comes once the frame number reads 51.
    if (Form1->GetFrameNumber() > m_frames)
        PressStart();
    m_service.fire(m_event);
    m_program->ProcessMessages();
}

void HeadlessPlayer::PressStart()
{
    if (!m_program.screen().windows().at(0)->press("Button1"))
        throw std::runtime_error("the form has no Button1");
}

std::string HeadlessPlayer::FramePath(int number) const
{
    return (m_program.folder() / EffectFolder / FrameFileName(number)).string();
}

}
