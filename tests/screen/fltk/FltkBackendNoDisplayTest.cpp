#include "platform/screen/fltk/FltkBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// A program of its own: the toolkit keeps its display open for the whole process.
TEST(FltkNoDisplayTest, ConstructorRaisesAClearError)
{
    unsetenv("DISPLAY");
    try {
        Screen::FltkBackend backend;
        FAIL() << "a backend without a display";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot open the X display"), std::string::npos) << error.what();
    }
}

}
