/*
 * Gives a test an application with a headless backend and clears the shared tick flag at both ends
 * of its life.
 */
#include "tests/support/HeadlessApplication.h"

#include "platform/screen/headless/HeadlessBackend.h"
#include "timer/MMTimer.h"

#include <memory>

namespace Testing {

HeadlessApplication::HeadlessApplication()
{
    Timer::TickPending.store(false);
    auto backend = std::make_unique<Screen::HeadlessBackend>();
    // The raw pointer is taken before ownership moves to the application, so it is valid only
    // while the application keeps this backend.
    m_screen = backend.get();
    m_app->SetBackend(std::move(backend));
}

HeadlessApplication::~HeadlessApplication() { Timer::TickPending.store(false); }

}
