#include "tests/framefiles/ForcedFileCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using Testing::ForcedFileCalls;
using Testing::Pattern;

// A file system's kind is asked once per mount, and every time where the
// system names no mount.
TEST_F(ForcedFileCalls, AFileSystemsKindIsAskedOncePerMount)
{
    const std::string path = Write("frame.bmp", Pattern(100, 2));
    for (bool mountIds : { true, false }) {
        SCOPED_TRACE(mountIds);
        Testing::FakeFileCalls calls;
        calls.mount_ids = mountIds;
        Read(path);
        Read(path);
        EXPECT_EQ(std::count(calls.calls.begin(), calls.calls.end(), "kind"), mountIds ? 1 : 2);
    }
}
