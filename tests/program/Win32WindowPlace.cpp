// Where Windows has the top-level window of the title given: its outer
// corner and its client area's corner, in the system's screen coordinates,
// as "left top client_left client_top". The Wine screen tests compare the X
// window with it. Ends with 1 when there is no such window.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    HWND window = ::FindWindowW(nullptr, argv[1]);
    RECT outer{};
    POINT client{0, 0};
    if (!window || !::GetWindowRect(window, &outer) || !::ClientToScreen(window, &client))
        return 1;
    std::printf("%ld %ld %ld %ld\n", outer.left, outer.top, client.x, client.y);
    return 0;
}
