/*
 * Copies a fixed screen rectangle into a shared memory segment and compares it with the copy kept
 * from the last change. The constructor fixes the place and size, so a window moved or resized
 * later is not followed. The grab is of the root window, so anything drawn over the rectangle
 * counts as a change.
 */
#include "bench/screen/RegionGrabber.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Bench {

RegionGrabber::RegionGrabber(Display* display, Window window)
    : m_display(display)
{
    XWindowAttributes attributes {};
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes)
        || !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &m_left, &m_top, &child))
        throw std::runtime_error("the window is gone");
    const int screen = DefaultScreen(display);
    m_left = std::max(m_left, 0);
    m_top = std::max(m_top, 0);
    // Cut at the screen's edge, beyond which the server refuses a grab: 800 wide at 600 on a 1024
    // screen leaves 424.
    const int width = std::min(attributes.width, DisplayWidth(display, screen) - m_left);
    const int height = std::min(attributes.height, DisplayHeight(display, screen) - m_top);
    if (width <= 0 || height <= 0)
        throw std::runtime_error("the window is off the screen");
    m_image = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)), ZPixmap,
        nullptr, &m_shm, unsigned(width), unsigned(height));
    const std::size_t size = std::size_t(m_image->bytes_per_line) * std::size_t(m_image->height);
    m_shm.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
    m_shm.readOnly = False;
    XShmAttach(display, &m_shm);
    // Waits until the server has attached, before the segment is marked for removal.
    XSync(display, False);
    // Gone by itself once both sides have let go of it.
    shmctl(m_shm.shmid, IPC_RMID, nullptr);
    // Starts as zeros, so the first grab normally reports a change; callers use it up as their
    // baseline.
    m_last.assign(size, 0);
}

RegionGrabber::~RegionGrabber()
{
    XShmDetach(m_display, &m_shm);
    XSync(m_display, False);
    m_image->data = nullptr; // the segment is not XDestroyImage's to free
    XDestroyImage(m_image);
    shmdt(m_shm.shmaddr);
}

bool RegionGrabber::GrabChanged()
{
    if (!XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_left, m_top, AllPlanes))
        throw std::runtime_error("XShmGetImage failed");
    if (std::memcmp(m_last.data(), m_image->data, m_last.size()) == 0)
        return false;
    std::memcpy(m_last.data(), m_image->data, m_last.size());
    return true;
}

}
