#pragma once

#include "tests/framefiles/FrameFolder.h"
#include "tests/support/linux/FakeFileCalls.h"

#include <string>
#include <utility>
#include <vector>

namespace Testing {

// The guarded read's tests with the file calls' answers forced.
class ForcedFileCalls : public FrameFolder {
protected:
    std::vector<std::string> TakeCalls() { return std::exchange(fake.calls, {}); }

    FakeFileCalls fake;
};

}
