#pragma once

#include <windows.h>

namespace Screen {

// The window procedure of a class whose every window belongs to an object of
// `Owner`, the one passed to CreateWindowEx: on WM_NCCREATE the object learns
// its window (`m_window`) and is kept with it, and from then on to
// WM_NCDESTROY its `handle` takes each message. Messages before and after
// get the default handling. `Owner` makes it a friend.
template <class Owner>
LRESULT CALLBACK Win32WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (msg == WM_NCDESTROY)
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return self ? self->handle(msg, wParam, lParam) : ::DefWindowProcW(window, msg, wParam, lParam);
}

}
