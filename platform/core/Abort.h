#pragma once

#include "platform/core/Exception.h"

namespace Core {

// The silent exception: it ends what was being done, like any other, but the
// application shows no box for it. A tick that meets a frame not ready to be
// read ends with it, as it ends early for a frame not there yet.
class EAbort : public Exception {
public:
    EAbort()
        : Exception("Operation aborted")
    {
    }
};

}
