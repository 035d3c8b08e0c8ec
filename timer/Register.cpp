/*
 * Registers the timer component by its class name under "System".
 */
#include "platform/forms/Palette.h"
#include "timer/MMTimer.h"

namespace Timer {

void Register() { Forms::RegisterComponents("System", {std::string(TMMTimer::StaticClassName())}); }

}
