#include "platform/screen/fltk/FltkDisplay.h"

#include "platform/screen/fltk/XlibHeaders.h"
#include "platform/screen/fltk/XlibXftDpi.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace Screen {

int OpenDisplay()
{
    if (!fl_display) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            const char* name = std::getenv("DISPLAY");
            throw std::runtime_error(std::string("Cannot open the X display \"") + (name ? name : "") + "\"");
        }
        fl_open_display(display);
    }
    return XftDpi(XResourceManagerString(fl_display));
}

void RepaintEveryWindow()
{
    Fl::flush();
    XSync(fl_display, False);
}

}
