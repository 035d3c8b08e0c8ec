#pragma once

#include "platform/core/Exception.h"

namespace Timer {

// Refusals of the timer service, each with the fixed message it is raised with.
class EMMTimerInvalidID : public Core::Exception {
    using Core::Exception::Exception;
};

class EMMTimerInvalidParam : public Core::Exception {
    using Core::Exception::Exception;
};

class EMMTimerNoCanDo : public Core::Exception {
    using Core::Exception::Exception;
};

}
