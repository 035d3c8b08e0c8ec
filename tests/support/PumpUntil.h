#pragma once

#include "platform/messaging/EventLoop.h"

#include <chrono>
#include <functional>

namespace Testing {

// Runs `loop` in short turns until `done()` holds; false when `watchdog`
// passes first, so that a test fails instead of hanging.
bool PumpUntil(Messaging::EventLoop& loop, std::function<bool()> done, std::chrono::milliseconds watchdog);

}
