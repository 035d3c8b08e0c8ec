/*
 * Runs a table of X resource texts, null included, through Screen::XftDpi and compares each result
 * with the whole dpi expected, 96 standing for every text without a usable setting.
 */
#include "platform/screen/fltk/XlibXftDpi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Resources {
    const char* text;
    int dpi;
};

// What desktops write with xrdb, and what reads as not set: anything
// outside half to five times 96.
TEST(XftDpi, ReadsTheDesktopsSettingOr96)
{
    // The limits hold for the rounded value: 47.5 becomes 48 and 480.4 becomes 480, both taken,
    // while 47 and 481 give 96. Blanks after the number are accepted, letters as in 192px are not.
    const std::vector<Resources> cases = {
        {nullptr, 96},
        {"", 96},
        {"Xcursor.size:\t24\n", 96},
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi: 120.4 \n", 120},
        {"Xft.dpi:\t143.5\n", 144},
        {"*dpi:\t110\n", 110},
        {"Xft.dpi:\tlarge\n", 96},
        {"Xft.dpi:\t192px\n", 96},
        {"Xft.dpi:\t0\n", 96},
        {"Xft.dpi:\t1\n", 96},
        {"Xft.dpi:\t47\n", 96},
        {"Xft.dpi:\t47.5\n", 48},
        {"Xft.dpi:\t48\n", 48},
        {"Xft.dpi:\t480\n", 480},
        {"Xft.dpi:\t480.4\n", 480},
        {"Xft.dpi:\t481\n", 96},
        {"Xft.dpi:\t4800\n", 96},
        {"Xft.dpi:\t-192\n", 96},
        {"Xft.dpi:\t1e9\n", 96},
        {"Xft.dpi:\tnan\n", 96},
    };
    for (const Resources& resources : cases)
        EXPECT_EQ(Screen::XftDpi(resources.text), resources.dpi) << (resources.text ? resources.text : "(none)");
}

}
