#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <vector>

namespace Bench {

// Screenshots of the screen rectangle a window covers when the grabber is
// made, through shared memory so that a grab every millisecond stays cheap.
class RegionGrabber {
public:
    RegionGrabber(Display* display, Window window);
    ~RegionGrabber();
    RegionGrabber(const RegionGrabber&) = delete;
    RegionGrabber& operator=(const RegionGrabber&) = delete;

    // Grabs the rectangle; true when its pixels differ from the last grab.
    bool GrabChanged();

private:
    Display* m_display;
    int m_left = 0;
    int m_top = 0;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm {};
    std::vector<char> m_last;
};

}
