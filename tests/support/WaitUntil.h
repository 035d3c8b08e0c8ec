#pragma once

#include <chrono>
#include <functional>

namespace Testing {

// Polls `done()` every `pause` until it holds; false once `limit` has passed,
// so that a test fails instead of hanging.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds pause = std::chrono::milliseconds(1));

}
