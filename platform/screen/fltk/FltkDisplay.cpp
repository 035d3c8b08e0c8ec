#include "platform/screen/fltk/FltkDisplay.h"

#include "platform/screen/fltk/XlibHeaders.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace Screen {

void SyncWithServer()
{
    Fl::flush();
    XSync(fl_display, False);
}

}
