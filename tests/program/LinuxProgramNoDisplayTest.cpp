#include "tests/support/x11/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// With no X display there is no box to show the error in: the program says so
// on standard error and ends with 1, its one exit status other than 0.
TEST(LinuxProgramWithoutADisplay, SaysSoOnStandardErrorAndExitsWithOne)
{
    unsetenv("DISPLAY");
    // The shell joins the program's standard error to the output read back.
    const auto result = ScreenTest::RunProgram({"sh", "-c", "exec \"$0\" 2>&1", FRAMEPLAYER_PATH});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "frameplayer: Cannot open the X display \"\"\n");
}

}
