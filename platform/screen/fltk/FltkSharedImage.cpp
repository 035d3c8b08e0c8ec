#include "platform/screen/fltk/FltkSharedImage.h"

#include "platform/screen/fltk/XlibHeaders.h"

#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>

namespace Screen {

namespace {

// Set by the handler that stands in for the toolkit's while a segment is
// attached; only the UI thread talks to the server.
bool g_attach_refused = false;

int NoteAttachRefused(Display*, XErrorEvent*)
{
    g_attach_refused = true;
    return 0;
}

// A remote server, or one that may not read our memory, says so only with an
// error to the attach, which must not reach the toolkit's handler.
bool AttachToServer(XShmSegmentInfo& info)
{
    XSync(fl_display, False);
    g_attach_refused = false;
    const XErrorHandler toolkits = XSetErrorHandler(NoteAttachRefused);
    XShmAttach(fl_display, &info);
    XSync(fl_display, False);
    XSetErrorHandler(toolkits);
    return !g_attach_refused;
}

// The bitmap's 0x00BBGGRR pixels become the server's 0x00RRGGBB by a swap;
// any other layout is left to the toolkit's conversion.
bool TakesSwappedPixels(const XImage& image)
{
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xff0000
        && image.green_mask == 0xff00 && image.blue_mask == 0xff;
}

std::uint32_t ToServerPixel(Graphics::TColor color)
{
    return ((color & 0xffu) << 16) | (color & 0xff00u) | ((color >> 16) & 0xffu);
}

}

// One image in a segment both we and the server have attached.
class FltkSharedImage::Segment {
public:
    // Null where the server cannot share this memory with us.
    static std::unique_ptr<Segment> Create(int width, int height)
    {
        if (!XShmQueryExtension(fl_display))
            return nullptr;
        std::unique_ptr<Segment> segment(new Segment);
        segment->m_image = XShmCreateImage(fl_display, fl_visual->visual, unsigned(fl_visual->depth), ZPixmap,
                                           nullptr, &segment->m_info, unsigned(width), unsigned(height));
        if (!segment->m_image || !TakesSwappedPixels(*segment->m_image))
            return nullptr;
        const std::size_t size = std::size_t(segment->m_image->bytes_per_line) * std::size_t(height);
        segment->m_info.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (segment->m_info.shmid < 0)
            return nullptr;
        void* address = shmat(segment->m_info.shmid, nullptr, 0);
        if (address != reinterpret_cast<void*>(-1))
            segment->m_info.shmaddr = segment->m_image->data = static_cast<char*>(address);
        segment->m_info.readOnly = True;
        segment->m_attached = segment->m_info.shmaddr && AttachToServer(segment->m_info);
        // Gone by itself once both sides have let go of it.
        shmctl(segment->m_info.shmid, IPC_RMID, nullptr);
        return segment->m_attached ? std::move(segment) : nullptr;
    }

    ~Segment()
    {
        if (m_attached)
            XShmDetach(fl_display, &m_info);
        if (m_info.shmaddr)
            shmdt(m_info.shmaddr);
        if (m_image) {
            m_image->data = nullptr; // the segment's, not XDestroyImage's to free
            XDestroyImage(m_image);
        }
    }

    int width() const { return m_image->width; }
    int height() const { return m_image->height; }

    void put(const Graphics::TBitmap& bitmap, const Bounds& area)
    {
        wait_until_taken();
        for (int y = area.top; y < area.top + area.height; ++y) {
            const auto from = bitmap.ScanLine(y).subspan(std::size_t(area.left), std::size_t(area.width));
            auto* to = reinterpret_cast<std::uint32_t*>(m_image->data + std::ptrdiff_t(y) * m_image->bytes_per_line)
                + area.left;
            for (Graphics::TColor color : from)
                *to++ = ToServerPixel(color);
        }
        XShmPutImage(fl_display, fl_window, fl_gc, m_image, area.left, area.top, area.left, area.top,
                     unsigned(area.width), unsigned(area.height), False);
        m_last_put = NextRequest(fl_display) - 1;
    }

private:
    Segment() = default;

    // The server reads the segment when it serves the put, and serves requests
    // in order: anything it has answered since means the picture is taken.
    // After a tick the window has waited for the server anyway, so this
    // rarely asks it again.
    void wait_until_taken() const
    {
        if (LastKnownRequestProcessed(fl_display) < m_last_put)
            XSync(fl_display, False);
    }

    XImage* m_image = nullptr;
    XShmSegmentInfo m_info{};
    bool m_attached = false;
    unsigned long m_last_put = 0;
};

FltkSharedImage::FltkSharedImage() = default;
FltkSharedImage::~FltkSharedImage() = default;

void FltkSharedImage::put(const Graphics::TBitmap& bitmap, const Bounds& area)
{
    m_shared = fit_segment(bitmap.Width(), bitmap.Height());
    if (m_shared) {
        m_segment->put(bitmap, area);
        return;
    }
    const Graphics::TColor* first = bitmap.ScanLine(area.top).subspan(std::size_t(area.left)).data();
    fl_draw_image(reinterpret_cast<const uchar*>(first), area.left, area.top, area.width, area.height, 4,
                  bitmap.Width() * 4);
}

// Asked once: a server that refuses one segment refuses them all.
bool FltkSharedImage::fit_segment(int width, int height)
{
    if (m_refused)
        return false;
    if (m_segment && m_segment->width() == width && m_segment->height() == height)
        return true;
    m_segment.reset();
    m_segment = Segment::Create(width, height);
    m_refused = !m_segment;
    return !m_refused;
}

}
